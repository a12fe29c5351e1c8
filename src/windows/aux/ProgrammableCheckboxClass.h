#pragma once

#include <QCheckBox>

// A check box whose value the program can set without running the handler
// the window connected to its Action: SetValue shows a stored value quietly.
// A click, or a plain setChecked that changes the value, raises Action as
// usual.
class ProgrammableCheckboxClass : public QCheckBox
{
    Q_OBJECT

public:
    explicit ProgrammableCheckboxClass(const QString& caption = QString(), QWidget* parent = nullptr);

    // Sets the value with the box's signals blocked: neither toggled nor
    // Action.
    void SetValue(bool value);

signals:
    // The value changed, by a click or by setChecked (never by SetValue).
    void Action();

protected:
    // The box's own handler of a change of its value.
    virtual void Event_Action();
};
