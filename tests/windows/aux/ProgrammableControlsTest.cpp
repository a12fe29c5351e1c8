// The programmable check box and radio button: SetValue shows a value
// without running the window's handler; clicks and plain setChecked run it.

#include "windows/aux/ProgrammableCheckboxClass.h"
#include "windows/aux/ProgrammableRadioButtonClass.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ProgrammableCheckbox, SetValueRunsNoHandlerAndTheNextClickRunsItOnce)
{
    QWidget window;
    auto* box = new ProgrammableCheckboxClass(QStringLiteral("Show moves"), &window);
    window.show();
    int actions = 0;
    QObject::connect(box, &ProgrammableCheckboxClass::Action, [&] { ++actions; });

    box->SetValue(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(actions, 0);

    // The same value again: nothing changes, nothing runs.
    box->SetValue(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(actions, 0);

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(actions, 1);

    // The block is over: a plain assignment that changes the value runs it.
    box->setChecked(true);
    EXPECT_EQ(actions, 2);
    box->setChecked(true);
    EXPECT_EQ(actions, 2);
}

TEST(ProgrammableCheckbox, WithoutHandlerNothingFails)
{
    ProgrammableCheckboxClass box;
    box.SetValue(true);
    box.setChecked(false);
    box.click();
    EXPECT_TRUE(box.isChecked());
}

TEST(ProgrammableRadioButton, OnlyTheButtonThatBecomesSelectedRunsItsHandler)
{
    QWidget window;
    auto* green = new ProgrammableRadioButtonClass(QStringLiteral("Basic Green"), &window);
    auto* red = new ProgrammableRadioButtonClass(QStringLiteral("Basic Red"), &window);
    auto* custom = new ProgrammableRadioButtonClass(QStringLiteral("Custom:"), &window);
    red->move(0, 30);
    custom->move(0, 60);
    window.show();
    QStringList ran;
    QObject::connect(green, &ProgrammableRadioButtonClass::Action, [&] { ran << "green"; });
    QObject::connect(red, &ProgrammableRadioButtonClass::Action, [&] { ran << "red"; });
    QObject::connect(custom, &ProgrammableRadioButtonClass::Action, [&] { ran << "custom"; });

    // SetValue turns the others of the group off and runs nothing.
    red->SetValue(true);
    green->SetValue(true);
    EXPECT_TRUE(green->isChecked());
    EXPECT_FALSE(red->isChecked());
    EXPECT_TRUE(ran.isEmpty());

    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_TRUE(red->isChecked());
    EXPECT_FALSE(green->isChecked());
    EXPECT_EQ(ran, QStringList{"red"});

    // A plain assignment selects and runs the handler of that button only.
    custom->setChecked(true);
    EXPECT_EQ(ran, (QStringList{"red", "custom"}));

    // Clicking the selected button again changes nothing.
    QTest::mouseClick(custom, Qt::LeftButton);
    EXPECT_EQ(ran, (QStringList{"red", "custom"}));
}

} // namespace
