#include "windows/aux/ProgrammableCheckboxClass.h"

#include <QSignalBlocker>

ProgrammableCheckboxClass::ProgrammableCheckboxClass(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent)
{
    // toggled comes synchronously from inside setChecked and from a click,
    // whenever the value changes.
    connect(this, &QCheckBox::toggled, this, [this](bool) { Event_Action(); });
}

void ProgrammableCheckboxClass::SetValue(bool value)
{
    // Quietly: the change it makes raises neither toggled nor Action.
    const QSignalBlocker quiet(this);
    setChecked(value);
}

void ProgrammableCheckboxClass::Event_Action()
{
    emit Action();
}
