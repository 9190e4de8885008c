/*
 * Setting ShowCaption signals Changed only when the value actually differs.
 */
#include "platform/dx/dx_bar_separator.h"

void TdxBarSeparator::SetShowCaption(bool value)
{
    if (value == m_showCaption) return;
    m_showCaption = value;
    Changed();
}
