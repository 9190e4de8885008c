#pragma once
// The invariant and the Polish format settings the conversion tests compare.

#include "platform/rtl/format_settings.h"

inline const TFormatSettings kInvariant = TFormatSettings::Invariant();
inline const TFormatSettings kPolish = TFormatSettings::Create(u"pl-PL");
