// Stand-ins for the four server checks until the server exchanges land in UtilServer.cpp,
// which replaces this file (delete it then). Weak, so the real definitions win.
#include "data/Util.h"

__attribute__((weak)) void Util::checkServerTime() {}
__attribute__((weak)) void Util::checkKyabaData() {}
__attribute__((weak)) void Util::getAdPriorityInfo() {}
__attribute__((weak)) void Util::getLimeAdFromServer() {}
