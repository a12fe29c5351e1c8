#pragma once

// What the program tells its diagnostic log of sheets (quintell.sheets),
// caught in the test's own process: switched on and recorded while a
// SheetLog lives, one line per sheet ("sheet up: ..."). One at a time.

#include <QLoggingCategory>
#include <QStringList>

class SheetLog
{
public:
    SheetLog()
    {
        sCurrent = this;
        QLoggingCategory::setFilterRules(QStringLiteral("quintell.sheets.info=true"));
        mPrevious = qInstallMessageHandler(&Handler);
    }
    ~SheetLog()
    {
        qInstallMessageHandler(mPrevious);
        QLoggingCategory::setFilterRules(QString());
        sCurrent = nullptr;
    }
    SheetLog(const SheetLog&) = delete;
    SheetLog& operator=(const SheetLog&) = delete;

    const QStringList& Lines() const { return mLines; }

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (sCurrent && context.category && qstrcmp(context.category, "quintell.sheets") == 0) {
            sCurrent->mLines << text;
            return;
        }
        if (sCurrent && sCurrent->mPrevious)
            sCurrent->mPrevious(type, context, text);
    }

    static inline SheetLog* sCurrent = nullptr;
    QtMessageHandler mPrevious = nullptr;
    QStringList mLines;
};
