#pragma once

// What the tests of the program's windows set up first, the shell's, the
// play window's, the preferences window's and the game finder's alike:
//
// - a configuration folder of the test's own (XDG_CONFIG_HOME points at it,
//   so the preferences database starts fresh; the variable is put back when
//   the test ends);
// - the message answerer: every sheet and message box is recorded with the
//   window it was shown on (mMessages, mMessageParents) and answered with
//   the next queued answer (AnswerNext), else with its action button; with
//   mQueueForQuestionsOnly, notices with one button take no queued answer;
// - a released mouse button.
//
// A fixture derives from it and calls SetUp first and TearDown last.

#include "platform/MessageDialog.h"
#include "platform/Mouse.h"

#include <QByteArray>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ConfigFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            mConfigHomeBefore = qgetenv("XDG_CONFIG_HOME");
        NewConfigFolder();
        if (HasFatalFailure())
            return;
        AnswerMessages();
        Platform::SetMouseButtonOverride(false);
    }

    void TearDown() override
    {
        Platform::SetMessageAnswerer({});
        Platform::SetMouseButtonOverride(std::nullopt);
        if (mConfigHomeBefore)
            qputenv("XDG_CONFIG_HOME", *mConfigHomeBefore);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // A new, empty configuration folder in place of the one before.
    void NewConfigFolder()
    {
        mConfig = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(mConfig->isValid());
        qputenv("XDG_CONFIG_HOME", mConfig->path().toUtf8());
    }

    // Installs the fixture's answerer again (after a test put its own).
    void AnswerMessages()
    {
        Platform::SetMessageAnswerer([this](QWidget* parent, const Platform::MessageDialog& dialog) {
            mMessages.push_back(dialog);
            mMessageParents.push_back(parent);
            MessageShown(parent, dialog);
            const bool question = !dialog.cancelText.isEmpty() || !dialog.alternateText.isEmpty();
            if (mAnswers.empty() || (mQueueForQuestionsOnly && !question))
                return Platform::MessageAnswer::Action;
            const Platform::MessageAnswer answer = mAnswers.front();
            mAnswers.pop_front();
            return answer;
        });
    }

    // The test's own answerer, until what this returns goes: the fixture's
    // answers again then, whatever leaves the test first (the test's
    // answerer may hold its locals, and the fixture's tear-down may ask).
    //
    //     const auto answers = AnswerWith([&](QWidget*, const Platform::MessageDialog&) { ... });
    [[nodiscard]] auto AnswerWith(Platform::MessageAnswerer answerer)
    {
        Platform::SetMessageAnswerer(std::move(answerer));
        return qScopeGuard([this] { AnswerMessages(); });
    }

    // The answer for the next message that takes a queued one.
    void AnswerNext(Platform::MessageAnswer answer) { mAnswers.push_back(answer); }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const Platform::MessageDialog& dialog : mMessages)
            texts << dialog.message;
        return texts;
    }

protected:
    // Sees every message once it is recorded, before it is answered.
    virtual void MessageShown(QWidget* /*parent*/, const Platform::MessageDialog& /*dialog*/) {}

public:
    std::unique_ptr<QTemporaryDir> mConfig;
    std::vector<Platform::MessageDialog> mMessages;
    std::vector<QWidget*> mMessageParents;
    std::deque<Platform::MessageAnswer> mAnswers;
    bool mQueueForQuestionsOnly = false;

private:
    std::optional<QByteArray> mConfigHomeBefore;
};
