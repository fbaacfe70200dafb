/*
 * Keeps one process-wide table from handle numbers to window targets and delivers messages through
 * it synchronously. Register hands out the next number and records the target. SendMessage finds
 * the target, packs the arguments into a TMessage, calls DispatchWindowMessage on the caller's
 * stack and returns the Result the handler left. AllocateHWnd wraps a bare window procedure in a
 * hidden target, and DeallocateHWnd later unregisters and deletes it.
 */
#include "platform/windows/Messages.h"

#include <QHash>

TWindowTarget::~TWindowTarget() = default;

namespace {

struct HandleTable {
    QHash<HWND, TWindowTarget*> targets;
    // Handles are never reused, so a stale handle can only miss.
    HWND next = 0x10000;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

class THiddenWindow : public TWindowTarget {
public:
    explicit THiddenWindow(const TWndMethod& method) : FMethod(method) { }
    void DispatchWindowMessage(TMessage& message) override
    {
        // An unassigned method leaves Result at its default 0, so SendMessage answers 0.
        if (FMethod.Assigned())
            FMethod(message);
    }

private:
    TWndMethod FMethod;
};

} // namespace

namespace WindowHandles {

HWND Register(TWindowTarget* target)
{
    HandleTable& table = Table();
    const HWND handle = table.next;
    // Handles step by 4 from 0x10000, so the first three are 0x10000, 0x10004 and 0x10008.
    table.next += 4;
    table.targets.insert(handle, target);
    return handle;
}

void Unregister(HWND handle)
{
    Table().targets.remove(handle);
}

TWindowTarget* Find(HWND handle)
{
    // Handle 0 answers null without touching the table.
    return handle ? Table().targets.value(handle, nullptr) : nullptr;
}

} // namespace WindowHandles

bool IsWindow(HWND handle)
{
    return WindowHandles::Find(handle) != nullptr;
}

LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWindowTarget* target = WindowHandles::Find(handle);
    if (!target)
        return 0;
    TMessage message;
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    target->DispatchWindowMessage(message);
    return message.Result;
}

HWND AllocateHWnd(const TWndMethod& method)
{
    return WindowHandles::Register(new THiddenWindow(method));
}

void DeallocateHWnd(HWND handle)
{
    // Looked up before Unregister, after which Find would no longer return it; for an unknown
    // handle target is null and the delete does nothing.
    TWindowTarget* target = WindowHandles::Find(handle);
    WindowHandles::Unregister(handle);
    delete target;
}
