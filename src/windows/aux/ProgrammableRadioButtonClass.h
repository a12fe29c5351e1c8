#pragma once

#include <QRadioButton>

// A radio button whose value the program can set without running the
// handler the window connected to its Action: SetValue shows a stored value
// quietly. Buttons that share a parent form one group; only the button that
// becomes selected raises Action, by a click or by a plain setChecked(true),
// never the buttons its selection turns off. Tab reaches a group at its
// selected button, however it became selected (the others are no Tab stop),
// and an arrow key selects, and gives the keyboard to, the nearest button
// of the group that stands that way on the screen, in the same row (Left,
// Right) or column (Up, Down); with none there, the key does nothing.
class ProgrammableRadioButtonClass : public QRadioButton
{
    Q_OBJECT

public:
    explicit ProgrammableRadioButtonClass(const QString& caption = QString(), QWidget* parent = nullptr);

    // Sets the value with the button's signals blocked: neither toggled nor
    // Action (the other buttons of the group still turn off, silently).
    void SetValue(bool value);

signals:
    // The button became selected (never through SetValue).
    void Action();

protected:
    // The button's own handler of its becoming selected.
    virtual void Event_Action();
    // Selected: the group's one Tab stop.
    void checkStateSet() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The button of the group an arrow key goes to from this one; null for
    // none.
    QRadioButton* NeighbourTowards(int key) const;
};
