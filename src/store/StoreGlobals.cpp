/*
 * Creates the store's two global objects and releases them in a fixed order. The preferences
 * object is made first with its defaults, then the database, and preferences load from the file
 * only when it did not fail to open. ReleaseStore skips any object that is already null and resets
 * each one, so a second call does nothing.
 */
#include "store/StoreGlobals.h"

#include "store/GlobalPrefsClass.h"

namespace Globals {

std::unique_ptr<GlobalPrefsClass> gPrefs;
std::unique_ptr<PrefsDatabaseClass> gPrefsDatabase;

PrefsDatabaseClass::OpenStatus CreateStore()
{
    gPrefs = std::make_unique<GlobalPrefsClass>();
    gPrefsDatabase = std::make_unique<PrefsDatabaseClass>();
    const PrefsDatabaseClass::OpenStatus status = gPrefsDatabase->GetOpenStatus();
    if (status != PrefsDatabaseClass::OpenStatus::OpenFailed)
        gPrefs->LoadPrefs();
    return status;
}

void ReleaseStore()
{
    if (gPrefs) {
        gPrefs->Release();
        gPrefs.reset();
    }
    if (gPrefsDatabase) {
        gPrefsDatabase->Release();
        gPrefsDatabase.reset();
    }
}

} // namespace Globals
