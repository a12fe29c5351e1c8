// The colour well: its framed swatch, and the picker it opens on a click
// (replaced here by scripted answers).

#include "ScriptedColorPicker.h"

#include "windows/aux/ColorWell.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace {

class ColorWellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWell.setGeometry(0, 0, 50, 30);
        mWell.Event_Open();
    }

    static QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

    ScriptedColorPicker mPicker;
    std::deque<std::optional<QColor>>& mAnswers = mPicker.picks;
    std::vector<QColor>& mStarts = mPicker.starts;
    ColorWell mWell;
};

TEST_F(ColorWellTest, OpensBlackWithASwatchTenPixelsSmaller)
{
    EXPECT_EQ(mWell.GetColor(), QColor(0, 0, 0));
    ASSERT_EQ(mWell.Swatch().size(), QSize(40, 20));
    // Value 0 gives black borders too.
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(20, 10), QPoint(39, 19)})
        EXPECT_EQ(Rgb(mWell.Swatch(), p.x(), p.y()), 0x000000u) << p.x() << "," << p.y();
}

TEST_F(ColorWellTest, SwatchBordersDarkenOnlyTheValue)
{
    struct Case
    {
        QRgb color, outer, inner;
    };
    // Outer border at 0.8 of the value, inner at 0.9; hue and saturation kept.
    // clang-format off
    const Case cases[] = {
        {0xFFFFFF, 0xCCCCCC, 0xE6E6E6},
        {0xFF0000, 0xCC0000, 0xE60000},
        {0x26400D, QColor::fromHsvF(QColor(0x26400D).hsvHueF(), QColor(0x26400D).hsvSaturationF(),
                                    QColor(0x26400D).valueF() * 0.8f).rgb() & 0xFFFFFF,
         QColor::fromHsvF(QColor(0x26400D).hsvHueF(), QColor(0x26400D).hsvSaturationF(),
                          QColor(0x26400D).valueF() * 0.9f).rgb() & 0xFFFFFF},
    };
    // clang-format on
    for (const Case& c : cases) {
        mWell.SetColor(QColor(c.color));
        const QImage& s = mWell.Swatch();
        SCOPED_TRACE(QString::number(c.color, 16).toStdString());
        EXPECT_EQ(Rgb(s, 20, 10), c.color); // face
        EXPECT_EQ(Rgb(s, 0, 0), c.outer);   // outer frame, all four sides
        EXPECT_EQ(Rgb(s, 39, 10), c.outer);
        EXPECT_EQ(Rgb(s, 20, 19), c.outer); // the inner frame's bottom lies under it
        EXPECT_EQ(Rgb(s, 1, 1), c.inner);   // inner frame: top, left, right
        EXPECT_EQ(Rgb(s, 20, 1), c.inner);
        EXPECT_EQ(Rgb(s, 38, 10), c.inner);
        EXPECT_EQ(Rgb(s, 2, 2), c.color);
    }
}

TEST_F(ColorWellTest, SetColorReportsNothing)
{
    QSignalSpy changes(&mWell, &ColorWell::Change);
    mWell.SetColor(QColor(0x591212));
    EXPECT_EQ(mWell.GetColor(), QColor(0x591212));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ColorWellTest, ConfirmedColourIsShownThenReported)
{
    mWell.SetColor(QColor(0x13214D));
    QSignalSpy actions(&mWell, &ColorWell::Action);
    QColor shownAtChange;
    QObject::connect(&mWell, &ColorWell::Change,
                     [&](const QColor&) { shownAtChange = QColor(mWell.Swatch().pixel(20, 10)); });
    QSignalSpy changes(&mWell, &ColorWell::Change);
    mAnswers.push_back(QColor(0x804020));

    mWell.click();
    ASSERT_EQ(mStarts.size(), 1u);
    EXPECT_EQ(mStarts[0], QColor(0x13214D)); // the picker starts from the well's colour
    EXPECT_EQ(actions.count(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QColor>(), QColor(0x804020));
    EXPECT_EQ(shownAtChange, QColor(0x804020));
    EXPECT_EQ(mWell.GetColor(), QColor(0x804020));

    // Confirming the colour it already has reports it again.
    mAnswers.push_back(QColor(0x804020));
    mWell.click();
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ColorWellTest, CancelledPickerChangesNothing)
{
    mWell.SetColor(QColor(0x591212));
    const QImage before = mWell.Swatch();
    QSignalSpy actions(&mWell, &ColorWell::Action);
    QSignalSpy changes(&mWell, &ColorWell::Change);

    mWell.click(); // no answer queued: cancelled
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(mWell.GetColor(), QColor(0x591212));
    EXPECT_EQ(mWell.Swatch(), before);
}

TEST_F(ColorWellTest, TheButtonShowsTheSwatchCentred)
{
    mWell.SetColor(QColor(0xFF0000));
    mWell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWell));
    const QImage shot = mWell.grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto at = [&](int x, int y) { return shot.pixel(int(x * dpr), int(y * dpr)) & 0xFFFFFF; };
    EXPECT_EQ(at(25, 15), 0xFF0000u);
    EXPECT_EQ(at(5, 5), 0xCC0000u); // the swatch's corner, five pixels in
    EXPECT_EQ(at(44, 24), 0xCC0000u);
    EXPECT_NE(at(3, 15), 0xFF0000u); // the button's own face around it
}

} // namespace
