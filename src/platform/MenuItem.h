#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class MenuBar;

// One entry of the menu bar: a menu (an item with children, appended to the
// bar) or an item of a menu. Items are found by name, never by position;
// several items may share a name (separators do), and Child answers the
// first. Every item is shown by one QAction, which every window's QMenuBar
// shares, so enabled states, check marks and texts are the same everywhere.
//
// Kinds of item with an action of their own (PrefsMenuItem, QuitMenuItem,
// WindowMenuItem) override HasOwnAction and Event_Action.
class MenuItem
{
public:
    MenuItem();
    virtual ~MenuItem();

    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // The key under which the item is found and its handlers are registered.
    QString Name() const { return mName; }
    void SetName(const QString& name) { mName = name; }

    // What the menu shows. "-" makes the item a separator. "&" marks the
    // mnemonic ("&Undo").
    QString Text() const { return mText; }
    void SetText(const QString& text);
    bool IsSeparator() const { return mText == QStringLiteral("-"); }

    // The item's access letter, as the desktop's menus have them: the
    // letter of the text that chooses the item in its open menu (Alt and
    // the letter opens a menu of the bar), underlined there. It marks the
    // letter's first place in the text; a text that marks its mnemonic
    // itself keeps that one. Null for none.
    QChar AccessKey() const { return mAccessKey; }
    void SetAccessKey(QChar letter);
    // The text as the menu shows it, with its access letter marked: what Qt
    // is given.
    virtual QString ShownText() const;

    // The shortcut as written in the menu table: "Cmd+N", "Cmd+,", "Cmd+?",
    // "Cmd+Option ?". Cmd is Ctrl here and Option is Alt; "?" with Cmd also
    // answers to F1 (and with Option, Shift+F1), the usual help keys.
    QString KeyboardShortcut() const { return mShortcut; }
    void SetKeyboardShortcut(const QString& shortcut);
    // The key sequences the text stands for; empty for no shortcut.
    static QList<QKeySequence> KeySequences(const QString& shortcut);

    // Whether a refresh of the menus enables the item by itself: when it has
    // an action of its own or a handler is registered under its name by the
    // front window or by the application.
    bool AutoEnable() const { return mAutoEnable; }
    void SetAutoEnable(bool on) { mAutoEnable = on; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Checked() const;
    void SetChecked(bool checked);
    // For a mark that names one item among others (the front window in the
    // Window menu): an unchecked item shows no empty check box beside it.
    void SetMarkOnlyWhenChecked(bool on);

    // The direct child of that name (first one when several share it), or
    // null.
    MenuItem* Child(const QString& name) const;
    int Count() const { return int(mChildren.size()); }
    MenuItem* Item(int index) const;
    MenuItem* Parent() const { return mParent; }
    // The bar the item stands in, through its menu; null when not in one.
    MenuBar* Bar() const;

    // Adds an item at the end of this menu (or a menu at the end of the bar).
    // The menu keeps a reference; an item stands in one menu at a time.
    void Append(std::shared_ptr<MenuItem> item);
    // Takes that item object out of this menu; nothing when it is not here.
    void Remove(MenuItem* item);

    // The item's own action, run when it is chosen before any handler
    // registered under its name. True means the choice is fully handled.
    virtual bool Event_Action() { return false; }
    virtual bool HasOwnAction() const { return false; }

    // What Qt shows: the item's action and, for a menu, its popup.
    QAction* Action() const { return mAction.get(); }
    QMenu* Menu() const { return mMenu.get(); }

protected:
    // Gives the item a popup of its own: it becomes a menu.
    void MakeMenu();

private:
    friend class MenuBar;
    void Triggered(bool checkedAfterToggle);
    // Gives Qt the shown text (after a change of what it is made of).
    void ShowText();

    QString mName;
    QString mText;
    QString mShortcut;
    QChar mAccessKey;
    bool mAutoEnable = true;
    bool mMarkOnlyWhenChecked = false;
    MenuItem* mParent = nullptr;
    std::vector<std::shared_ptr<MenuItem>> mChildren;
    std::unique_ptr<QMenu> mMenu;
    std::unique_ptr<QAction> mAction;
};
