/*
 * Builds the play window's toolbar. The constructor sets up a fixed bar that cannot float, with
 * 32-pixel icons shown over 11-pixel captions, then calls Constructor, which adds the twelve items
 * in order through AddItem. AddItem turns a space style into a blank widget wrapped in an action,
 * and a button style into a plain or checkable action with a caption, a tool tip and an icon.
 * ItemIcon builds that icon from resource pictures at each screen density. Item later finds an
 * action by the object name AddItem gave it.
 */
#include "windows/play/PlayWindowToolbarClass.h"

#include "resources/Resources.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr int kIconSize = 32;
constexpr int kFixedSpaceWidth = 16;
constexpr int kCaptionPixels = 11;

// The icon of a picture item: its picture for ratio 1 and 2 and for the
// ratio of every screen there is, so that each screen shows a picture of its
// own density, never one scaled at every paint. Null while the item's
// picture cannot be had.
QIcon ItemIcon(const QString& item)
{
    QIcon icon;
    // Ratios 1 and 2 are always tried, and each screen's ratio is added only once. For example,
    // screens at 1.0 and 1.5 give the list 1, 2, 1.5.
    QList<qreal> ratios{1.0, 2.0};
    for (const QScreen* screen : QGuiApplication::screens())
        if (!ratios.contains(screen->devicePixelRatio()))
            ratios << screen->devicePixelRatio();
    for (const qreal ratio : ratios) {
        const QImage picture = Resources::Picture(item, ratio);
        // A picture asked for at a ratio above 1 is kept only if it comes back with a ratio of its
        // own, so a plain ratio-1 picture is never added twice.
        if (!picture.isNull() && (ratio == 1.0 || picture.devicePixelRatio() != 1.0))
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace

PlayWindowToolbarClass::PlayWindowToolbarClass(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("PlayWindowToolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(kIconSize, kIconSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont font = QApplication::font();
    font.setPixelSize(kCaptionPixels);
    setFont(font);
    Constructor();
}

QAction* PlayWindowToolbarClass::AddItem(QLatin1StringView name, Style style, const QString& caption,
                                         const QString& helpTag, const QString& icon)
{
    QAction* item = nullptr;
    // A fixed space is 16 pixels wide. A flexible space expands into leftover width, so the two
    // flexible spaces share the free room before the rules toggle.
    if (style == Style::FixedSpace || style == Style::FlexibleSpace) {
        auto* space = new QWidget(this);
        if (style == Style::FixedSpace)
            space->setFixedWidth(kFixedSpaceWidth);
        else
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        item = addWidget(space);
        // A space keeps its caption only as the action's text; the blank widget shows nothing.
        item->setText(caption);
    } else {
        item = new QAction(this);
        // Only the toggle style is checkable, and Constructor makes just the rules sidebar item a
        // toggle.
        item->setCheckable(style == Style::ToggleButton);
        addAction(item);
    }
    // Item searches by this name, so it is set on spaces and buttons alike.
    item->setObjectName(name);
    item->setEnabled(true);
    if (style == Style::PushButton || style == Style::ToggleButton) {
        item->setText(caption);
        item->setIconText(caption);
        item->setToolTip(helpTag);
        const QIcon picture = ItemIcon(icon);
        // With a null icon the button shows its caption alone.
        if (!picture.isNull())
            item->setIcon(picture);
        // The tool button QToolBar made for the action gets the item's name plus "Button", for
        // example "UndoToolItemButton".
        if (QWidget* button = widgetForAction(item))
            button->setObjectName(name + QLatin1StringView("Button"));
    }
    return item;
}

void PlayWindowToolbarClass::Constructor()
{
    using namespace ToolItemNames;
    GameFinderToolItem = AddItem(kGameFinderToolItem, Style::PushButton, QStringLiteral("Game Finder"),
                                 QStringLiteral("Show the Game Finder window"), QStringLiteral("gameicon"));
    NewGameToolItem = AddItem(kNewGameToolItem, Style::PushButton, QStringLiteral("New Game"),
                              QStringLiteral("Start a new game of the current type"), QStringLiteral("newicon"));
    ToolItem1 = AddItem(kToolItem1, Style::FixedSpace, QStringLiteral("Untitled"), QString(), QString());
    CardsSmallToolItem = AddItem(kCardsSmallToolItem, Style::PushButton, QStringLiteral("Small"),
                                 QStringLiteral("Show small cards"), QStringLiteral("cardsmallicon"));
    CardsMediumToolItem = AddItem(kCardsMediumToolItem, Style::PushButton, QStringLiteral("Medium"),
                                  QStringLiteral("Show medium cards"), QStringLiteral("cardmediumicon"));
    CardsLargeToolItem = AddItem(kCardsLargeToolItem, Style::PushButton, QStringLiteral("Large"),
                                 QStringLiteral("Show large cards"), QStringLiteral("cardlargeicon"));
    ToolItem2 = AddItem(kToolItem2, Style::FixedSpace, QStringLiteral("Untitled"), QString(), QString());
    UndoToolItem = AddItem(kUndoToolItem, Style::PushButton, QStringLiteral("Undo"),
                           QStringLiteral("Undo the last move"), QStringLiteral("undoicon"));
    AutoPlayToolItem =
        AddItem(kAutoPlayToolItem, Style::PushButton, QStringLiteral("Auto Play"),
                QStringLiteral("Move all available cards to foundations"), QStringLiteral("autoplayicon"));
    ToolItem3 = AddItem(kToolItem3, Style::FlexibleSpace, QStringLiteral("Untitled"), QString(), QString());
    ToolItem4 = AddItem(kToolItem4, Style::FlexibleSpace, QStringLiteral("Untitled"), QString(), QString());
    RulesSidebarToolItem = AddItem(kRulesSidebarToolItem, Style::ToggleButton, QStringLiteral("Rules Sidebar"),
                                   QStringLiteral("Open/close rules sidebar"), QStringLiteral("rulesicon"));
}

QAction* PlayWindowToolbarClass::Item(const QString& name) const
{
    // The actions include those that addWidget returned for the spaces, so Item finds spaces too.
    const QList<QAction*> items = actions();
    for (QAction* item : items) {
        if (item->objectName() == name)
            return item;
    }
    // Where assertions are compiled out, nothing stops here and the caller gets null.
    Q_ASSERT_X(false, "PlayWindowToolbarClass::Item", "a toolbar item name the toolbar does not have");
    return nullptr;
}
