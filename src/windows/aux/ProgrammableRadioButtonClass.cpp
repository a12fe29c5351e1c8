#include "windows/aux/ProgrammableRadioButtonClass.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include <limits>

ProgrammableRadioButtonClass::ProgrammableRadioButtonClass(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent)
{
    // toggled(true) comes synchronously from inside setChecked and from a
    // click; the buttons turned off by it see toggled(false) and stay quiet.
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Event_Action();
    });
}

void ProgrammableRadioButtonClass::SetValue(bool value)
{
    // Quietly: the change it makes raises neither toggled nor Action.
    const QSignalBlocker quiet(this);
    setChecked(value);
}

void ProgrammableRadioButtonClass::Event_Action()
{
    emit Action();
}

void ProgrammableRadioButtonClass::checkStateSet()
{
    QRadioButton::checkStateSet();
    if (!isChecked() || !autoExclusive() || !parentWidget())
        return;
    // Qt makes the button that takes the focus the group's Tab stop; a
    // button selected from elsewhere (a stored value shown, a colour picked)
    // becomes it here.
    const auto group = parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* button : group) {
        if (!button->autoExclusive())
            continue;
        const Qt::FocusPolicy policy = button->focusPolicy();
        button->setFocusPolicy(button == this ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                              : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

void ProgrammableRadioButtonClass::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // The keypad's arrows come with the keypad's modifier.
    if (!arrow || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !autoExclusive()) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    QRadioButton* next = NeighbourTowards(key);
    if (!next)
        return;
    // Moved by the keyboard: the focus shows.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    next->setFocus(Qt::OtherFocusReason);
    next->click();
}

QRadioButton* ProgrammableRadioButtonClass::NeighbourTowards(int key) const
{
    if (!parentWidget())
        return nullptr;
    const QRect from = geometry();
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    QRadioButton* nearest = nullptr;
    int nearestDistance = std::numeric_limits<int>::max();
    const auto group = parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* button : group) {
        if (button == this || !button->autoExclusive() || !button->isVisible() || !button->isEnabled())
            continue;
        const QRect to = button->geometry();
        // In the same row or column: the two overlap the other way.
        const bool inLine = across ? to.top() <= from.bottom() && from.top() <= to.bottom()
                                   : to.left() <= from.right() && from.left() <= to.right();
        // Beyond this button's edge on that side.
        int distance = -1;
        switch (key) {
        case Qt::Key_Left:
            distance = from.left() - to.right();
            break;
        case Qt::Key_Right:
            distance = to.left() - from.right();
            break;
        case Qt::Key_Up:
            distance = from.top() - to.bottom();
            break;
        default:
            distance = to.top() - from.bottom();
            break;
        }
        if (!inLine || distance <= 0 || distance >= nearestDistance)
            continue;
        nearest = button;
        nearestDistance = distance;
    }
    return nearest;
}
