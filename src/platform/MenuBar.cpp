#include "platform/MenuBar.h"

#include "platform/MenuTarget.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>

namespace {

// A window's menu bar that never keeps the keyboard once its menus are left.
//
// Qt's bar takes the keyboard when a menu opens from the keyboard (Alt and
// its letter), and Escape in the menu closes it but leaves the bar holding
// the keyboard, its title highlighted: it takes a second Escape to hand the
// keyboard back to the control the bar took it from, and the window closes
// (Preferences, Help) only at the third. Here, as in the desktop's own
// programs, the Escape that closes a menu of the bar leaves the bar as well:
// the keyboard is back on the control that had it, and the next Escape is
// the window's.
//
// A menu opened by its letter while the bar already holds the keyboard
// (after the menu before it closed in another way) makes the bar take itself
// for that control: once left, it keeps the keyboard with nothing
// highlighted, takes every Escape and shows the focus nowhere. An item
// chosen from such a menu leaves it the same way. So the bar also remembers
// the window's control that had the keyboard last and, whenever it is left
// holding the keyboard with no title highlighted and no menu open, gives the
// keyboard back to that control (to none when no control had it).
class KeyboardMenuBar : public QMenuBar
{
public:
    explicit KeyboardMenuBar(QWidget* parent) : QMenuBar(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now != this && now->window() == window())
                mHadKeyboard = now;
        });
    }

    // Gives the keyboard back when the bar has been left holding it.
    void GiveTheKeyboardBackOnceLeft()
    {
        QWidget* top = window();
        if (top->focusWidget() != this || activeAction() || QApplication::activePopupWidget())
            return;
        QWidget* control = mHadKeyboard;
        if (control && control->window() == top && control->isVisible() && control->isEnabled())
            control->setFocus(Qt::MenuBarFocusReason);
        else
            clearFocus();
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMenuBar::event(event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            GiveTheKeyboardBackOnceLeft();
            break;
        default:
            break;
        }
        return handled;
    }

    // Watches the Escape of each of the bar's menus (the menus are every
    // window's: each bar watches them all, and acts for the menu it opened).
    void actionEvent(QActionEvent* event) override
    {
        QMenuBar::actionEvent(event);
        if (QMenu* menu = event->action()->menu()) {
            if (event->type() == QEvent::ActionAdded)
                menu->installEventFilter(this);
            else if (event->type() == QEvent::ActionRemoved)
                menu->removeEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return QMenuBar::eventFilter(watched, event);
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || !menu->isVisible() || activeAction() != menu->menuAction())
            return QMenuBar::eventFilter(watched, event);
        // The menu closes as Qt closes it, which leaves its title
        // highlighted and the bar holding the keyboard; then the bar is left
        // as a second Escape leaves it.
        const QPointer<KeyboardMenuBar> self(this);
        static_cast<QObject*>(menu)->event(event);
        if (self)
            LeaveTheBar();
        return true;
    }

private:
    // What Escape does on the bar itself: no title highlighted, the keyboard
    // back on the control the bar took it from (or, when the bar took it
    // from itself, on the control that had it last).
    void LeaveTheBar()
    {
        if (QApplication::activePopupWidget() || window()->focusWidget() != this)
            return;
        if (activeAction()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QMenuBar::keyPressEvent(&escape);
        }
        GiveTheKeyboardBackOnceLeft();
    }

    QPointer<QWidget> mHadKeyboard;
};

} // namespace

// Brings the enabled states up to date before Qt matches a keyboard
// shortcut: Qt sends ShortcutOverride to the focus window right before it
// looks the key up among the enabled actions.
class MenuBar::ShortcutWatcher : public QObject
{
public:
    explicit ShortcutWatcher(MenuBar* bar) : mBar(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride)
            mBar->Refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    MenuBar* mBar;
};

MenuBar::MenuBar()
{
    if (QCoreApplication::instance()) {
        mWatcher = std::make_unique<ShortcutWatcher>(this);
        QCoreApplication::instance()->installEventFilter(mWatcher.get());
    }
}

MenuBar::~MenuBar() = default;

void MenuBar::InstallOn(QMainWindow* window)
{
    if (window)
        window->setMenuBar(CreateQMenuBar(window));
}

QMenuBar* MenuBar::CreateQMenuBar(QWidget* parent)
{
    auto* bar = new KeyboardMenuBar(parent);
    // The menus are shared by every window; a platform (global) menu bar
    // would take them over one window at a time.
    bar->setNativeMenuBar(false);
    for (int i = 0; i < Count(); ++i)
        bar->addAction(Item(i)->Action());

    std::erase_if(mQMenuBars, [](const QPointer<QMenuBar>& p) { return p.isNull(); });
    mQMenuBars.emplace_back(bar);
    return bar;
}

void MenuBar::MenuAppended(MenuItem* menu)
{
    for (const QPointer<QMenuBar>& bar : mQMenuBars) {
        if (bar)
            bar->addAction(menu->Action());
    }
}

MenuItem* MenuBar::FindItem(const QString& menuName, const QString& itemName) const
{
    MenuItem* menu = Child(menuName);
    return menu ? menu->Child(itemName) : nullptr;
}

MenuItem* MenuBar::FindItem(const MenuItemName& name) const
{
    MenuItem* item = FindItem(name.menu, name.item);
    Q_ASSERT_X(item, "MenuBar::FindItem", "a menu item name the bar does not have");
    return item;
}

void MenuBar::SetItemEnabled(const MenuItemName& name, bool enabled)
{
    if (MenuItem* item = FindItem(name))
        item->SetEnabled(enabled);
}

void MenuBar::SetItemChecked(const MenuItemName& name, bool checked)
{
    if (MenuItem* item = FindItem(name))
        item->SetChecked(checked);
}

std::vector<MenuItemName> MenuBar::HandlersWithoutItem(const MenuTarget& target) const
{
    std::vector<MenuItemName> without;
    for (const MenuItemName& name : target.MenuHandlerItems()) {
        if (!FindItem(name.menu, name.item))
            without.push_back(name);
    }
    return without;
}

QWidget* MenuBar::FrontWindow() const
{
    QWidget* window = QApplication::activeWindow();
    while (window) {
        if (dynamic_cast<MenuTarget*>(window))
            return window;
        QWidget* parent = window->parentWidget();
        window = parent ? parent->window() : nullptr;
    }
    return nullptr;
}

MenuTarget* MenuBar::FrontTarget() const
{
    return dynamic_cast<MenuTarget*>(FrontWindow());
}

void MenuBar::Refresh()
{
    if (mRefreshing)
        return;
    const QScopedValueRollback refreshing(mRefreshing, true);
    MenuTarget* front = FrontTarget();
    Q_ASSERT_X(!mApplication || HandlersWithoutItem(*mApplication).empty(), "MenuBar::Refresh",
               "the application handles an item the bar does not have");
    Q_ASSERT_X(!front || HandlersWithoutItem(*front).empty(), "MenuBar::Refresh",
               "the front window handles an item the bar does not have");
    for (int i = 0; i < Count(); ++i)
        RefreshItems(Item(i), front);
    if (mApplication)
        mApplication->Event_EnableMenuItems();
    if (front && front != mApplication)
        front->Event_EnableMenuItems();
}

void MenuBar::RefreshItems(MenuItem* menu, MenuTarget* front)
{
    for (int i = 0; i < menu->Count(); ++i) {
        MenuItem* item = menu->Item(i);
        if (item->Count() > 0) {
            item->SetEnabled(true);
            RefreshItems(item, front);
            continue;
        }
        bool enabled = false;
        if (item->AutoEnable() && !item->IsSeparator()) {
            const QString& name = item->Name();
            enabled = item->HasOwnAction()
                      || (!name.isEmpty()
                          && ((front && front->HasMenuHandler(name))
                              || (mApplication && mApplication->HasMenuHandler(name))));
        }
        item->SetEnabled(enabled);
    }
}

void MenuBar::Dispatch(MenuItem* item)
{
    if (!item)
        return;
    // An item chosen from a menu opened from the keyboard may leave its
    // menu bar holding the keyboard: the window has it back before the
    // command runs.
    for (const QPointer<QMenuBar>& bar : mQMenuBars) {
        if (auto* keyboardBar = dynamic_cast<KeyboardMenuBar*>(bar.data()))
            keyboardBar->GiveTheKeyboardBackOnceLeft();
    }
    if (item->Event_Action())
        return;
    const QString name = item->Name();
    if (name.isEmpty())
        return;
    MenuTarget* front = FrontTarget();
    if (front && front->HasMenuHandler(name)) {
        front->RunMenuHandler(name);
        return;
    }
    if (mApplication)
        mApplication->RunMenuHandler(name);
}

bool MenuBar::Choose(MenuItem* item)
{
    if (!item)
        return false;
    Refresh();
    if (!item->Enabled())
        return false;
    item->Action()->trigger();
    return true;
}

void MenuBar::Quit()
{
    if (mQuitHandler)
        mQuitHandler();
    else
        QCoreApplication::quit();
}
