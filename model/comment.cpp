/*
 * Builds a comment stamped with its construction time, and reaches its viewpoint's snapshot and
 * view state, leaving both untouched when there is no viewpoint.
 */
#include "model/comment.h"

#include <utility>

Comment::Comment() : ModifiedDate(LocalDateTime::Now()) {}

Comment::~Comment() = default;

TMemoryStream* Comment::GetViewpointImage() const
{
    return Viewpoint ? Viewpoint->Image.get() : nullptr;
}

void Comment::SetViewpointImage(std::unique_ptr<TMemoryStream> image)
{
    if (Viewpoint) Viewpoint->Image = std::move(image);
}

void Comment::SetViewpointState(std::unique_ptr<std::vector<uint8_t>> state)
{
    if (Viewpoint) Viewpoint->State = std::move(state);
}
