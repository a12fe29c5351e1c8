#pragma once

#include "windows/aux/AuxWindow.h"

#include <vector>

class ControlLocks;
class QListWidget;
class QTabWidget;
class QTextEdit;

// The help window: the help topics on three tabs, "How to Play",
// "Definitions" and "Preferences", each a list of topic captions beside a
// read-only text area. Choosing a caption shows its help text from the
// resource catalogue, its bold markup shown as bold at 12 points.
//
// Created (visible) by Globals::ShowHelpWindow, which keeps it in
// Globals::gHelpWindow until it closes; while it is open it has the entry
// "Quintell Help" in the Window menu. The game finder's "?" buttons open it
// on a topic with SetSelection. Its frame is kept in the preferences.
//
// The topic list of the tab shown has the keyboard as the window opens and
// after SetSelection: Up and Down go to the topic before or after the one
// shown, the first topic when none is shown yet. Escape closes the window.
class HelpWindow : public AuxWindow
{
    Q_OBJECT

public:
    static constexpr int kHowToPlayTab = 0;
    static constexpr int kDefinitionsTab = 1;
    static constexpr int kPreferencesTab = 2;

    // One topic: its caption in the list and the text item it shows.
    struct Topic
    {
        const char* caption;
        const char* item;
    };
    // The topics of a tab (0-2), in list order; empty for any other tab.
    static std::vector<Topic> Topics(int tab);
    // The help text of the caption on that tab, with its markup; empty for a
    // caption the tab does not have.
    static QString TopicText(int tab, const QString& caption);

    // Shows a styled text ("<b>" marks bold) in a text area at the design's
    // 12-pixel size, from its top. The text is built apart and then given to
    // the area, so the area lays it out once. Also used by the game finder.
    static void ShowStyledText(const QString& markup, QTextEdit* area);

    // Adds the Window-menu entry, builds the window, restores its frame,
    // fills the three lists (no topic selected) and shows it, the first
    // list holding the keyboard.
    HelpWindow();

    // Brings the tab (0, 1 or 2; any other is ignored) to the front and
    // selects the caption in its list, showing its text; a caption the list
    // does not have selects the first topic. The list takes the keyboard.
    void SetSelection(int tab, const QString& caption);

    // Show the topic named caption on their tab (the lists' Change events
    // call them with the selected caption).
    void SetHowToPlayHelpText(const QString& caption);
    void SetDefinitionsHelpText(const QString& caption);
    void SetPreferencesHelpText(const QString& caption);
    // Refill their list: no row selected, the text left as it is.
    void SetHowToPlayTopicList();
    void SetDefinitionsTopicList();
    void SetPreferencesTopicList();

    // Controls, in creation order.
    QTabWidget* HelpTabPanel = nullptr;
    QListWidget* HelpHowListBox = nullptr;
    QTextEdit* HelpHowEditField = nullptr;
    QListWidget* HelpDefinitionsListBox = nullptr;
    QTextEdit* HelpDefinitionsEditField = nullptr;
    QListWidget* HelpPreferencesListBox = nullptr;
    QTextEdit* HelpPreferencesEditField = nullptr;

protected:
    void Event_Close() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QListWidget* ListOfTab(int tab) const;
    QTextEdit* TextOfTab(int tab) const;
    void FillTopicList(int tab);
    void ShowTopic(int tab, const QString& caption);
    // A list's Change event: the selected row's topic, if a row is selected.
    void ListBox_Change(int tab);
    void PaintRowBackgrounds(QListWidget* list);
    // The list of the tab shown takes the keyboard, its focus shown.
    void FocusTopicList();
    // Up or Down in a list where no topic is shown yet: the first topic is
    // shown (a list with no topic shown still has the keyboard on its first
    // row, which the key would pass over).
    bool TopicList_KeyDown(QListWidget* list, int key);

    void Event_Open();

    ControlLocks* mLocks = nullptr;
};
