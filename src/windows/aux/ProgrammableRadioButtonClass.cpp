#include "windows/aux/ProgrammableRadioButtonClass.h"

#include <QSignalBlocker>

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
