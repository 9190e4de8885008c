#include "model/comment.h"

Comment::Comment() : ModifiedDate(LocalDateTime::Now()) {}

Comment::~Comment() = default;

TMemoryStream* Comment::GetViewpointImage() const
{
    return Viewpoint ? Viewpoint->Image.get() : nullptr;
}

void Comment::SetViewpointImage(TMemoryStream* image)
{
    if (!Viewpoint)
    {
        delete image;
        return;
    }
    if (Viewpoint->Image.get() != image) Viewpoint->Image.reset(image);
}

void Comment::SetViewpointState(std::vector<uint8_t>* state)
{
    if (!Viewpoint)
    {
        delete state;
        return;
    }
    if (Viewpoint->State.get() != state) Viewpoint->State.reset(state);
}
