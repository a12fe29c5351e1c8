#pragma once

// The preferences window tests' fixture: the real preferences store in the
// test's own configuration folder (released and made again for a restart),
// recorded and answered sheets and a released mouse button
// (support/WindowsFixture.h), the real play window on a real Klondike deal,
// the real menu bar, a stepping tick source and scripted answers for the
// colour picker.

#include "ScriptedColorPicker.h"

#include "cards/CardClass.h"
#include "cards/CardbackClass.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/Mouse.h"
#include "platform/Ticks.h"
#include "resources/Resources.h"
#include "rules/klondike_freecell/Klondike1Class.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"
#include "support/QStringPrinter.h"
#include "support/WindowsFixture.h"
#include "windows/aux/AuxGlobals.h"
#include "windows/aux/CanvasControl.h"
#include "windows/aux/ColorWell.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/aux/ProgrammableCheckboxClass.h"
#include "windows/aux/ProgrammableRadioButtonClass.h"
#include "windows/play/PlayWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace PrefsTest {

class Fixture : public WindowsFixture
{
public:
    void SetUpWindows() override
    {
        InstantSlides();
        StartStore();
        WirePlayWindow([](const QString& name) -> std::unique_ptr<GameClass> {
            if (name != QLatin1String("Klondike Deal 1"))
                return nullptr;
            auto game = std::make_unique<Klondike1Class>();
            game->Construct();
            return game;
        });
    }

    // --- Store ------------------------------------------------------------------

    // Quits and starts again: every window closes, the store is released
    // (the preferences write themselves, the file closes) and made again
    // from the same file.
    static void Restart()
    {
        CloseEveryWindow();
        Globals::ReleaseStore();
        StartStore();
    }

    // Stores rows as a previous run left them; the typed preferences read
    // them again.
    static void Prepare(const std::vector<std::pair<const char*, QVariant>>& rows)
    {
        for (const auto& [key, value] : rows)
            Globals::gPrefsDatabase->SetPref(QLatin1String(key), value);
        Globals::gPrefs->LoadPrefs();
    }

    // The stored row of a preference as text; empty when it has no row.
    static QString Stored(const char* key)
    {
        return PrefsDatabaseClass::PrefToText(Globals::gPrefsDatabase->GetPref(QLatin1String(key)).Value());
    }
    static bool IsStored(const char* key)
    {
        return Globals::gPrefsDatabase->GetPref(QLatin1String(key)).Value().isValid();
    }

    // --- Windows ------------------------------------------------------------------

    // The preferences window, as Preferences… opens it.
    static PrefsWindow* OpenPrefs()
    {
        if (!Globals::gPrefsWindow)
            Globals::gPrefsWindow = new PrefsWindow();
        Settle();
        return Globals::gPrefsWindow;
    }

    // A play window on a Klondike deal, as the game finder starts one.
    static PlayWindow* OpenPlay(int number = 7)
    {
        Globals::ShowPlayWindow();
        EXPECT_NE(Globals::gTable, nullptr);
        if (Globals::gTable)
            Globals::gTable->NewGame(QStringLiteral("Klondike Deal 1"), number);
        Settle();
        return PlayWindow::Instance();
    }

    static TableClass* Table() { return Globals::gTable; }
    static QString StatusLine()
    {
        PlayWindow* play = PlayWindow::Instance();
        return play && play->StatusText() ? play->StatusText()->text() : QString();
    }

    // A press as the player makes it, at a point of the widget.
    static void Press(QWidget* widget, QPoint at)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
        Settle();
    }
    // A click on the box of a check box or radio button.
    static void Tick(QWidget* button) { Press(button, QPoint(8, button->height() / 2)); }

    // --- Table pictures ---------------------------------------------------------------

    // The colour of the table's buffer where no card lies (its bottom right
    // corner).
    static QRgb TableBackgroundPixel()
    {
        const QImage& buffer = Table()->Buffer();
        return buffer.pixel(buffer.width() - 2, buffer.height() - 2) & 0xFFFFFF;
    }

    // A face-down card lying on top of its stack (the stock's).
    static CardRef FaceDownTopCard()
    {
        for (const CardRef& card : Table()->mDeck->mDeck) {
            StackClass* stack = card->GetStack();
            if (card->mFace == 2 && stack && stack->mTopCard == card)
                return card;
        }
        return nullptr;
    }

    // True when the table's buffer shows the back of that number on the
    // face-down top card (a row through its middle, compared pixel by
    // pixel with the back picture).
    static bool TableShowsBack(int back)
    {
        const CardRef card = FaceDownTopCard();
        if (!card)
            return false;
        // The back's picture at the table's density, pixel for pixel.
        const qreal ratio = Table()->BufferPixelRatio();
        const QImage picture = Resources::Picture(CardbackClass::ItemName(back, Table()->mCardSize), ratio);
        const QImage& buffer = Table()->Buffer();
        const QPoint origin(qFloor(card->mPosX * ratio), qFloor(card->mPosY * ratio));
        const int y = picture.height() / 2;
        for (int x = 8; x < picture.width() - 8; ++x)
            if (buffer.pixel(origin.x() + x, origin.y() + y) != picture.pixel(x, y))
                return false;
        return true;
    }

    ScriptedColorPicker mPicker;
    std::deque<std::optional<QColor>>& mPicks = mPicker.picks;
    std::vector<QColor>& mPickerStarts = mPicker.starts;
};

} // namespace PrefsTest
