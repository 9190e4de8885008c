#pragma once
// Saves every bound pointer of the viewer's API and puts it back when the test ends, so that a
// test may plant its own fake functions.

#include <vector>

#include "sdk/viewer_api.h"

class ApiPointerGuard
{
public:
    ApiPointerGuard()
    {
        load_viewer_functions();
        int count = 0;
        const viewer::FunctionSlot* slots = viewer::FunctionSlots(&count);
        for (int i = 0; i < count; ++i)
            m_saved.push_back(*slots[i].pointer);
    }
    ~ApiPointerGuard()
    {
        int count = 0;
        const viewer::FunctionSlot* slots = viewer::FunctionSlots(&count);
        for (int i = 0; i < count; ++i)
            *slots[i].pointer = m_saved[i];
    }

private:
    std::vector<void*> m_saved;
};
