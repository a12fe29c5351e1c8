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
