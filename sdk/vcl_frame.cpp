/*
 * Both constructors give the form no owner, and updateLook is empty.
 */
#include "sdk/vcl_frame.h"

namespace vcl
{

Frame::Frame() : TForm(nullptr) {}

Frame::Frame(int dummy) : TForm(nullptr, dummy) {}

void Frame::updateLook() {}

} // namespace vcl
