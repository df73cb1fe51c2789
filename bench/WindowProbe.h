// Asks a program's window whether it answers, through the display as a window manager does: a _NET_WM_PING is
// sent to the window and its toolkit sends it back to the root window when the program's GUI thread reads its
// events. One ping is out at a time, the next sent as soon as one is answered, so that the time between two
// answers is a stretch in which the program did not answer.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/types.h>

#include <chrono>
#include <string>

class WindowProbe {
public:
    using Clock = std::chrono::steady_clock;

    WindowProbe() = default;
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;
    ~WindowProbe()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    // False when the display cannot be opened.
    bool Open()
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            return false;
        m_root = DefaultRootWindow(m_display);
        // The toolkit sends the answer to the root window for its substructure listeners.
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
        m_pid = XInternAtom(m_display, "_NET_WM_PID", False);
        m_name = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        return true;
    }

    // Forgets the window and the ping of the program measured before.
    void Reset()
    {
        m_window = 0;
        m_outstanding = false;
        Drain();
    }

    // Looks for the shown top-level window of process `pid` whose title begins with `title`, at least 600 x 400 px,
    // that takes pings; true once found.
    bool FindWindow(pid_t pid, const std::string& title)
    {
        if (m_window != 0)
            return true;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, m_root, &rootReturn, &parent, &children, &count))
            return false;
        for (unsigned i = 0; i < count && m_window == 0; ++i) {
            // The title may name the product's edition after the name; the splash is smaller than any main window.
            if (IsShownWindowOf(children[i], pid) && TitleOf(children[i]).rfind(title, 0) == 0
                && IsLarge(children[i]) && TakesPings(children[i]))
                m_window = children[i];
        }
        if (children != nullptr)
            XFree(children);
        return m_window != 0;
    }

    // Sends a ping unless one is out.
    void Ping()
    {
        if (m_window == 0 || m_outstanding)
            return;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(m_ping);
        event.xclient.data.l[1] = static_cast<long>(++m_stamp);
        event.xclient.data.l[2] = static_cast<long>(m_window);
        XSendEvent(m_display, m_window, False, NoEventMask, &event);
        XFlush(m_display);
        m_outstanding = true;
        m_sentAt = Clock::now();
    }

    // Reads what the display sent; true when the ping out was answered (`sentAt` then says when it was sent).
    bool Answered(Clock::time_point& sentAt)
    {
        bool answered = false;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != m_protocols)
                continue;
            if (static_cast<Atom>(event.xclient.data.l[0]) != m_ping || !m_outstanding
                || static_cast<unsigned long>(event.xclient.data.l[1]) != m_stamp)
                continue;
            m_outstanding = false;
            answered = true;
            sentAt = m_sentAt;
        }
        return answered;
    }

private:
    void Drain()
    {
        while (m_display != nullptr && XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    bool IsShownWindowOf(Window window, pid_t pid)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                m_display, window, m_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                != Success
            || data == nullptr)
            return false;
        const bool ours = items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid;
        XFree(data);
        return ours;
    }

    bool IsLarge(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.width >= 600
            && attributes.height >= 400;
    }

    std::string TitleOf(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_display, window, m_name, 0, 256, False, m_utf8, &type, &format, &items, &after, &data)
                == Success
            && data != nullptr) {
            title.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
        return title;
    }

    bool TakesPings(Window window)
    {
        Atom* protocols = nullptr;
        int count = 0;
        if (!XGetWMProtocols(m_display, window, &protocols, &count))
            return false;
        bool takes = false;
        for (int i = 0; i < count; ++i)
            takes = takes || protocols[i] == m_ping;
        XFree(protocols);
        return takes;
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    Window m_window = 0;
    Atom m_protocols = 0;
    Atom m_ping = 0;
    Atom m_pid = 0;
    Atom m_name = 0;
    Atom m_utf8 = 0;
    unsigned long m_stamp = 0;
    bool m_outstanding = false;
    Clock::time_point m_sentAt;
};
