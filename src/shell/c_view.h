// The shell builds its COM objects by hand, C style: it sees the C view of
// IKelvane (a struct reached through lpVtbl), never the C++ one.
#pragma once

#if defined(KELVANE_KELVANE_H) && !defined(KELVANE_C_VIEW)
#error "kelvane.h was included with its C++ view before the shell's C view"
#endif
#ifndef KELVANE_C_VIEW
#define KELVANE_C_VIEW 1
#endif
#include "kelvane/kelvane.h"
