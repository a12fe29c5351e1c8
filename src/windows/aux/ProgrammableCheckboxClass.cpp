#include "windows/aux/ProgrammableCheckboxClass.h"

ProgrammableCheckboxClass::ProgrammableCheckboxClass(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent)
{
    // toggled comes synchronously from inside setChecked and from a click,
    // whenever the value changes.
    connect(this, &QCheckBox::toggled, this, [this](bool) { Event_Action(); });
}

void ProgrammableCheckboxClass::SetValue(bool value)
{
    mBlockActionEvent = true;
    setChecked(value);
    mBlockActionEvent = false;
}

void ProgrammableCheckboxClass::Event_Action()
{
    if (!mBlockActionEvent)
        emit Action();
}
