// The help and rules texts that the build copies from assets/text into the
// resource folder: exactly the 38 files the program looks up, each one
// non-empty UTF-8 whose bold marks open and close in turn.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& ExpectedTextFiles()
{
    // Built once on first call, so the returned reference stays valid for the whole run and both
    // the catalogue test and INSTANTIATE_TEST_SUITE_P can walk it; order does not matter because
    // the names are compared as a set.
    static const std::vector<std::string> names = {
        "HelpAlternatingColor.txt",
        "HelpColor.txt",
        "HelpFoundations.txt",
        "HelpInSuit.txt",
        "HelpRank.txt",
        "HelpRedeal.txt",
        "HelpReserve.txt",
        "HelpStock.txt",
        "HelpSuit.txt",
        "HelpTableau.txt",
        "HelpWastepile.txt",
        "HelpAutoPlay.txt",
        "HelpCardSize.txt",
        "HelpGameFinder.txt",
        "HelpMovingCards.txt",
        "HelpPausing.txt",
        "HelpRestart.txt",
        "HelpRules.txt",
        "HelpScoring.txt",
        "HelpStatistics.txt",
        "HelpTimer.txt",
        "HelpUndo.txt",
        "HelpWinnableDeals.txt",
        "HelpPreferencesBackgroundColor.txt",
        "HelpPreferencesCardBack.txt",
        "HelpPreferencesClickLock.txt",
        "HelpPreferencesConfirmNewGames.txt",
        "HelpPreferencesSaveGames.txt",
        "HelpPreferencesShowGameLoaded.txt",
        "HelpPreferencesShowMoves.txt",
        "HelpPreferencesShowScore.txt",
        "HelpPreferencesShowTime.txt",
        "RulesFreeCell.txt",
        "RulesKlondike1.txt",
        "RulesKlondike3.txt",
        "RulesSpider.txt",
        "RulesSpiderOneSuit.txt",
        "RulesSpiderTwoSuits.txt",
    };
    return names;
}

QDir ResourceFolder()
{
    // The path is relative to the folder holding the running test binary, so the test only finds
    // the texts when run from where the build placed it beside the copied resources.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
}

// Describes the first fault of the bold marks, or returns an empty string
// when "<b>" and "</b>" alternate, starting with "<b>", and the last run is
// closed.
std::string BoldMarkFault(const QString& text)
{
    const QString open = QStringLiteral("<b>");
    const QString close = QStringLiteral("</b>");
    bool inBold = false;
    qsizetype at = 0;
    // Each pass finds the earliest remaining mark of either kind; for "<b>one</b></b>" the open at
    // 0 sets inBold, the close at 6 clears it, and the close at 10 arrives with inBold false,
    // giving the fault "</b>" without "<b>" at 10.
    for (;;) {
        const qsizetype nextOpen = text.indexOf(open, at);
        const qsizetype nextClose = text.indexOf(close, at);
        if (nextOpen < 0 && nextClose < 0)
            break;
        // When both marks remain the smaller index wins; they can never share an index because
        // "<b>" and "</b>" differ in their second character.
        const bool isOpen = nextClose < 0 || (nextOpen >= 0 && nextOpen < nextClose);
        const qsizetype where = isOpen ? nextOpen : nextClose;
        // A fault is an open while already bold or a close while not bold, which are the two cases
        // where the mark's kind equals the current state.
        if (isOpen == inBold)
            return (isOpen ? "\"<b>\" inside a bold run at " : "\"</b>\" without \"<b>\" at ") + std::to_string(where);
        inBold = isOpen;
        // Moving past the whole mark keeps the next search from finding the same one again.
        at = where + (isOpen ? open.size() : close.size());
    }
    return inBold ? "a bold run is never closed" : "";
}

TEST(TextFilesTest, ResourceFolderHoldsExactlyTheCatalogueTexts)
{
    const QDir folder = ResourceFolder();
    ASSERT_TRUE(folder.exists()) << folder.path().toStdString();

    std::set<std::string> found;
    // Only regular files ending in .txt are counted, so subfolders and other kinds of files never
    // show up as extras.
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files))
        found.insert(name.toStdString());
    const std::set<std::string> expected(ExpectedTextFiles().begin(), ExpectedTextFiles().end());

    // A duplicated name in the list would collapse in the set and drop the count below 38.
    ASSERT_EQ(expected.size(), 38u);
    // The two loops together check set equality, with separate messages for names that are missing
    // and names that are not in the list.
    for (const std::string& name : expected)
        EXPECT_TRUE(found.count(name)) << "missing: " << name;
    for (const std::string& name : found)
        EXPECT_TRUE(expected.count(name)) << "not in the catalogue: " << name;
}

TEST(TextFilesTest, BoldMarkCheckerFindsFaults)
{
    struct Case
    {
        const char* text;
        bool sound;
    };
    // The empty and plain texts pass because neither search finds a mark, so the loop ends with
    // inBold still false.
    const Case cases[] = {
        {"", true},
        {"plain text", true},
        {"<b>Title</b>\n\nBody with <b>two</b> bold <b>runs</b>.", true},
        {"<b>never closed", false},
        {"closed</b> first", false},
        {"<b>nested <b>bold</b></b>", false},
        {"<b>one</b></b>", false},
        {"</b><b>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoldMarkFault(QString::fromUtf8(c.text)).empty(), c.sound) << c.text;
}

class EachTextFile : public ::testing::TestWithParam<std::string>
{};

TEST_P(EachTextFile, IsNonEmptyUtf8WithBalancedBoldMarks)
{
    QFile file(ResourceFolder().filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_FALSE(bytes.isEmpty());

    // A stateless decoder is given the whole file in one call, and hasError reports whether any
    // byte sequence in it was invalid.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    EXPECT_FALSE(decoder.hasError()) << "not valid UTF-8";
    // The three bytes are a UTF-8 byte-order mark, which is valid UTF-8 and so would pass the
    // decoder check; this check rejects it separately.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "starts with a byte-order mark";

    EXPECT_EQ(BoldMarkFault(text), "");
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EachTextFile, ::testing::ValuesIn(ExpectedTextFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Dropping the four characters of ".txt" gives names like HelpColor,
                             // since googletest allows only letters, digits and underscores in
                             // parameter names.
                             return info.param.substr(0, info.param.size() - 4);
                         });

} // namespace
