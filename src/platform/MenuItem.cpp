/*
 * Implements the menu tree node: each item owns one QAction and, once it has children, a QMenu,
 * while children are held by shared_ptr and point back to their parent with a raw pointer. The
 * stored text and access letter combine into the shown text handed to Qt, and the written shortcut
 * is parsed into key sequences. Append wires a child's action into this item's popup, or, on the
 * bar, makes the child a menu and passes it to every window's QMenuBar. A chosen action comes back
 * through Triggered to the bar's Dispatch, and each opening popup asks the bar to Refresh.
 */
#include "platform/MenuItem.h"

#include "platform/MenuBar.h"

#include <QAction>
#include <QMenu>

MenuItem::MenuItem() : mAction(std::make_unique<QAction>())
{
    mAction->setMenuRole(QAction::NoRole);
    mAction->setShortcutContext(Qt::WindowShortcut);
    // The action is a member of the item, so it is destroyed with the item and takes this
    // connection, and the captured this, with it.
    QObject::connect(mAction.get(), &QAction::triggered, [this](bool checked) { Triggered(checked); });
}

MenuItem::~MenuItem()
{
    // Children held elsewhere by shared_ptr outlive this item; clearing their back-pointer keeps
    // Bar() and Append from following a dead parent.
    for (const std::shared_ptr<MenuItem>& child : mChildren)
        child->mParent = nullptr;
}

namespace {

// Whether a menu text marks a mnemonic itself: an "&" before anything but a
// second "&" (which shows one "&").
bool MarksMnemonic(const QString& text)
{
    // Stops before the last character, so a trailing lone "&" marks nothing; "Tom && Jerry" gives
    // false, "&Undo" true.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return true;
        ++i;
    }
    return false;
}

} // namespace

void MenuItem::SetText(const QString& text)
{
    mText = text;
    mAction->setSeparator(IsSeparator());
    ShowText();
}

void MenuItem::SetAccessKey(QChar letter)
{
    mAccessKey = letter;
    ShowText();
}

QString MenuItem::ShownText() const
{
    if (IsSeparator())
        return QString();
    // Example: "Undo" with letter 'U' gives "&Undo"; indexOf is case-sensitive, so letter 'u'
    // finds nothing and "Undo" is shown unmarked.
    if (mAccessKey.isNull() || MarksMnemonic(mText))
        return mText;
    const qsizetype at = mText.indexOf(mAccessKey);
    if (at < 0)
        return mText;
    return mText.left(at) + QLatin1Char('&') + mText.mid(at);
}

void MenuItem::ShowText()
{
    const QString shown = ShownText();
    mAction->setText(shown);
    // A menu's title is shown by its QMenu, so it is updated beside the action.
    if (mMenu)
        mMenu->setTitle(shown);
}

void MenuItem::SetKeyboardShortcut(const QString& shortcut)
{
    mShortcut = shortcut;
    mAction->setShortcuts(KeySequences(shortcut));
}

QList<QKeySequence> MenuItem::KeySequences(const QString& shortcut)
{
    const QString text = shortcut.trimmed();
    if (text.isEmpty())
        return {};

    // The key is what follows the last "+" or blank; the modifiers precede it.
    qsizetype split = -1;
    // Starting one before the end lets a final "+" or blank be the key: "Cmd++" splits at index 3,
    // key "+"; "Cmd+Option ?" splits at the blank, key "?".
    for (qsizetype i = text.size() - 2; i >= 0; --i) {
        if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char(' ')) {
            split = i;
            break;
        }
    }
    const QString key = split < 0 ? text : text.mid(split + 1);
    QStringList modifierNames;
    if (split >= 0) {
        QString modifiers = text.left(split);
        modifiers.replace(QLatin1Char(' '), QLatin1Char('+'));
        modifierNames = modifiers.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    }

    bool command = false, option = false, shift = false, control = false;
    for (const QString& name : modifierNames) {
        if (name.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0)
            command = true;
        else if (name.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0)
            option = true;
        else if (name.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            shift = true;
        else if (name.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0
                 || name.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            control = true;
        else
            return {}; // a modifier we do not know: no shortcut rather than a wrong one
    }

    // Modifiers are written in PortableText order: "Cmd+Option ?" becomes "Ctrl+Alt+?".
    QString portable;
    if (command)
        portable += QStringLiteral("Ctrl+");
    if (control)
        portable += QStringLiteral("Meta+");
    if (option)
        portable += QStringLiteral("Alt+");
    if (shift)
        portable += QStringLiteral("Shift+");
    portable += key;

    QList<QKeySequence> sequences;
    const QKeySequence main = QKeySequence::fromString(portable, QKeySequence::PortableText);
    // Text Qt cannot parse yields an empty sequence, and then no shortcut at all.
    if (main.isEmpty())
        return {};
    sequences.append(main);

    // The help keys of this desktop, beside the written shortcut.
    if (key == QLatin1String("?") && command && !control && !shift) {
        if (!option)
            sequences.append(QKeySequence(Qt::Key_F1));
        else
            sequences.append(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    }
    return sequences;
}

bool MenuItem::Enabled() const
{
    return mAction->isEnabled();
}

void MenuItem::SetEnabled(bool enabled)
{
    mAction->setEnabled(enabled);
}

bool MenuItem::Checked() const
{
    return mAction->isChecked();
}

void MenuItem::SetChecked(bool checked)
{
    // An item becomes checkable on its first check; with mark-only-when-checked, unchecking drops
    // it back so no empty box shows.
    if (checked && !mAction->isCheckable())
        mAction->setCheckable(true);
    mAction->setChecked(checked);
    if (!checked && mMarkOnlyWhenChecked)
        mAction->setCheckable(false);
}

void MenuItem::SetMarkOnlyWhenChecked(bool on)
{
    mMarkOnlyWhenChecked = on;
    // A currently checked item keeps its mark until SetChecked(false).
    if (on && !mAction->isChecked())
        mAction->setCheckable(false);
}

MenuItem* MenuItem::Child(const QString& name) const
{
    for (const std::shared_ptr<MenuItem>& child : mChildren) {
        // The first match wins, so among duplicate names such as separators only the first is ever
        // found.
        if (child->mName == name)
            return child.get();
    }
    return nullptr;
}

MenuItem* MenuItem::Item(int index) const
{
    if (index < 0 || index >= int(mChildren.size()))
        return nullptr;
    return mChildren[std::size_t(index)].get();
}

MenuBar* MenuItem::Bar() const
{
    const MenuItem* item = this;
    while (item->mParent)
        item = item->mParent;
    // The root is a bar only when the chain ends at one; a detached menu gives null.
    return const_cast<MenuBar*>(dynamic_cast<const MenuBar*>(item));
}

void MenuItem::MakeMenu()
{
    if (mMenu)
        return;
    // The popup has no parent widget: it is shared by every window's bar and owned by this item.
    mMenu = std::make_unique<QMenu>();
    mMenu->setTitle(ShownText());
    mMenu->setSeparatorsCollapsible(true);
    // The enabled states are worked out again each time a menu opens.
    QObject::connect(mMenu.get(), &QMenu::aboutToShow, [this] {
        if (MenuBar* bar = Bar())
            bar->Refresh();
    });
    mAction->setMenu(mMenu.get());
}

void MenuItem::Append(std::shared_ptr<MenuItem> item)
{
    // An item already in another menu is taken out first, keeping it in one menu at a time.
    if (!item || item.get() == this)
        return;
    if (item->mParent)
        item->mParent->Remove(item.get());

    item->mParent = this;
    mChildren.push_back(item);
    // A menu appended to the bar becomes a popup even while empty; an ordinary item turns its
    // parent into a menu on the first child.
    if (auto* bar = dynamic_cast<MenuBar*>(this)) {
        item->MakeMenu();
        bar->MenuAppended(item.get());
    } else {
        MakeMenu();
        mMenu->addAction(item->Action());
    }
}

void MenuItem::Remove(MenuItem* item)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (it->get() != item)
            continue;
        // Keeps the item alive until it is fully out of the menu.
        const std::shared_ptr<MenuItem> keep = *it;
        // The iterator is invalid after erase, which is why the loop returns right after this
        // step.
        mChildren.erase(it);
        keep->mParent = nullptr;
        // Out of every widget showing it: the menu, or each window's bar.
        const QList<QObject*> showing = keep->Action()->associatedObjects();
        for (QObject* object : showing) {
            if (auto* widget = qobject_cast<QWidget*>(object))
                widget->removeAction(keep->Action());
        }
        return;
    }
}

void MenuItem::Triggered(bool checkedAfterToggle)
{
    // Qt flips a checkable action when it is chosen; the check marks here are
    // set by the program alone, so the flip is undone.
    if (mAction->isCheckable())
        mAction->setChecked(!checkedAfterToggle);
    // Outside a bar no handler can be reached, so only the item's own action runs.
    if (MenuBar* bar = Bar())
        bar->Dispatch(this);
    else
        Event_Action();
}
