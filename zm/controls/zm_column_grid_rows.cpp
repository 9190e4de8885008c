// The column grid's row dragging and its answer to accessibility clients.

#include <cstdlib>

#include "platform/ui/oleacc.h"
#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_grid_accessible.h"

void ZM_column_grid::MouseMove(TShiftState shift, int x, int y)
{
    // A row drag starts only after the pointer has moved at least 11 pixels vertically from the
    // press, the press was in a non-fixed cell, and no editor is showing over the current cell.
    // The gsRowMoving test keeps a running drag from starting again.
    if (Options().Contains(goRowMoving) && IsMouseDown() && m_gridState != gsRowMoving &&
        std::abs(y - mouseDownY) >= 11 && mouseDownCol >= TCustomGrid::FixedCols() &&
        mouseDownRow >= TCustomGrid::FixedRows() && !currentEditorVisible())
    {
        int origin = mouseDownRow;
        int destination = mouseDownRow;
        // Origin and destination both start at the pressed row, and OnCanDragRow may change them
        // through the references.
        if (BeginRowDrag(origin, destination, TPoint(x, y)))
        {
            CancelMouseDown();
            // The moved row and the marker position both begin at the pressed row.
            m_moveIndex = mouseDownRow;
            m_movePos = mouseDownRow;
            m_gridState = gsRowMoving;
            Canvas()->Pen()->SetColor(clSilver);
            DrawMove();
            StartScrollTimer();
        }
    }
    ZM_editors_grid::MouseMove(shift, x, y);
}

bool ZM_column_grid::currentEditorVisible()
{
    TWinControl* editor = getEditorForCell(Col(), Row());
    return editor && editor->Visible();
}

bool ZM_column_grid::BeginRowDrag(int& origin, int& destination, const TPoint& mousePt)
{
    bool allowed = true;
    TPoint point = mousePt;
    // Without a handler the drag is allowed.
    if (OnCanDragRow) OnCanDragRow(this, origin, destination, point, allowed);
    // The button may have been released while the application was asked: the press ends here
    // and no drag starts that no release would finish.
    if (GetAsyncKeyState(VK_LBUTTON) >= 0)
    {
        MouseUp(mbLeft, TShiftState(), mousePt.x, mousePt.y);
        return false;
    }
    return allowed;
}

bool ZM_column_grid::EndRowDrag(int& origin, int& destination, const TPoint& mousePt)
{
    bool allowed = true;
    TPoint point = mousePt;
    // No release check is made here, and without a handler the drop is allowed.
    if (OnCanDropRow) OnCanDropRow(this, origin, destination, point, allowed);
    return allowed;
}

void ZM_column_grid::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETOBJECT && EnableAccessibility)
    {
        // Only the client object is answered; any other object id gets 0.
        if (static_cast<LONG>(message.LParam) == OBJID_CLIENT)
        {
            // The accessible object is created on the first request, and it gets a window handle
            // only if the window already exists.
            if (!accessible)
            {
                accessible = CreateGridAccessible(this);
                if (HandleAllocated()) accessible->set_handle(Handle());
            }
            message.Result =
                LresultFromObject(IID_IAccessible, message.WParam, static_cast<IAccessible*>(accessible));
        }
        else
            message.Result = 0;
        return;
    }
    ZM_editors_grid::WndProc(message);
}

void ZM_column_grid::CreateHandle()
{
    ZM_editors_grid::CreateHandle();
    // Keeps the accessible object's handle in step with the window: it is set once the window is
    // created and cleared before it is destroyed.
    if (accessible) accessible->set_handle(Handle());
}

void ZM_column_grid::DestroyWnd()
{
    if (accessible) accessible->set_handle(nullptr);
    ZM_editors_grid::DestroyWnd();
}
