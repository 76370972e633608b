/*
 * Start may run on many screens; InitIfNotExist prevents duplicates.
 */
#include "kit/navigation/MainNavigationInit.h"

#include "kit/navigation/MainNavigation.h"

GLOBE_REGISTER(MainNavigationInit, [](auto&) {});

void MainNavigationInit::Start() {
    MainNavigation::InitIfNotExist();
}
