#pragma once

// Stands in for the colour picker of every colour well while it lives: each
// time a well opens the picker it records the colour the picker starts from
// (starts) and answers with the next of `picks`; with none left, the player
// cancels.

#include "windows/aux/ColorWell.h"

#include <QColor>

#include <deque>
#include <optional>
#include <vector>

class ScriptedColorPicker
{
public:
    ScriptedColorPicker()
    {
        ColorWell::SetColorPicker([this](const QColor& start, QWidget*) -> std::optional<QColor> {
            starts.push_back(start);
            if (picks.empty())
                return std::nullopt;
            const std::optional<QColor> pick = picks.front();
            picks.pop_front();
            return pick;
        });
    }
    ~ScriptedColorPicker() { ColorWell::SetColorPicker({}); }
    ScriptedColorPicker(const ScriptedColorPicker&) = delete;
    ScriptedColorPicker& operator=(const ScriptedColorPicker&) = delete;

    std::deque<std::optional<QColor>> picks;
    std::vector<QColor> starts;
};
