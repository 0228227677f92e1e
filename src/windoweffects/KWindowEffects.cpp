/*
 * Asks the X server about blur support and sets the blur property on a window, over the connection
 * Qt already holds. The availability check goes from cheap to specific: a connection, a running
 * compositor, then the property's atom in the window manager's list. Switching blur on or off does
 * not repeat that check. Nothing is cached, so each call sees the current state of the display,
 * and a step that fails ends in false or in no change.
 */
#include "windoweffects/KWindowEffects.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace KWindowEffects {

namespace {

// The xcb library allocates replies with malloc, so they must go back through free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

const char* const blurAtomName = "_KDE_NET_WM_BLUR_BEHIND_REGION";

// Null without a GUI application or when Qt runs on a platform other than X11; both public
// functions stop on that.
xcb_connection_t* connection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name)
{
    // The 0 lets the server create an atom that does not exist yet, so XCB_ATOM_NONE here means
    // the request failed.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The screen Qt connected to: the number after the dot of the display name.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // Searching from the colon skips dots in a host name: "my.host:0" gives screen 0, ":0.1" gives
    // screen 1.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok ? number : 0;
}

xcb_window_t rootWindow(xcb_connection_t* c, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (i == number)
            return it.data->root;
    }
    // A number past the last screen ends here, and supported() then answers false.
    return XCB_WINDOW_NONE;
}

bool compositorRuns(xcb_connection_t* c, int number)
{
    // A compositing manager owns the selection named after its screen, such as _NET_WM_CM_S0 for
    // screen 0.
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S" + QByteArray::number(number));
    if (selection == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

bool supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted)
{
    const xcb_atom_t list = atom(c, "_NET_SUPPORTED");
    if (list == XCB_ATOM_NONE || root == XCB_WINDOW_NONE)
        return false;
    // The list is short; 4096 atoms is far beyond any window manager's.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_ATOM, 0, 4096), nullptr));
    // An absent property comes back with another type; the format check is what allows reading the
    // value as 32-bit atoms.
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 40 bytes are 10 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == wanted)
            return true;
    }
    return false;
}

} // namespace

bool isEffectAvailable(Effect effect)
{
    if (effect != BlurBehind)
        return false;
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const int number = screenNumber();
    if (!compositorRuns(c, number))
        return false;
    const xcb_atom_t blur = atom(c, blurAtomName);
    return blur != XCB_ATOM_NONE && supported(c, rootWindow(c, number), blur);
}

void enableBlurBehind(QWindow* window, bool enable, const QRegion& region)
{
    // winId() would create a native window that does not exist yet.
    if (!window || !window->handle())
        return;
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_atom_t blur = atom(c, blurAtomName);
    if (blur == XCB_ATOM_NONE)
        return;
    const auto id = xcb_window_t(window->winId());
    if (enable) {
        // Rectangles in device pixels, four cardinals each.
        const qreal ratio = window->devicePixelRatio();
        std::vector<uint32_t> data;
        // At ratio 1.5 a rectangle at 10,20 of 100 by 50 becomes 15, 30, 150, 75. An empty region
        // adds nothing, and the property is then set with no data.
        for (const QRect& rect : region) {
            data.push_back(uint32_t(qRound(rect.x() * ratio)));
            data.push_back(uint32_t(qRound(rect.y() * ratio)));
            data.push_back(uint32_t(qRound(rect.width() * ratio)));
            data.push_back(uint32_t(qRound(rect.height() * ratio)));
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32, uint32_t(data.size()),
            data.data());
    } else {
        xcb_delete_property(c, id, blur);
    }
    // Requests wait in xcb's buffer; without the flush the change could stay there until something
    // else sends it.
    xcb_flush(c);
}

} // namespace KWindowEffects
