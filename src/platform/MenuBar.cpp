#include "platform/MenuBar.h"

#include "platform/MenuTarget.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>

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
    auto* bar = new QMenuBar(parent);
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
