/*
 * Checks that the blur property on a window follows the theme's opacity, its blur switch and the
 * kind of window. initTestCase() opens a separate X connection, makes the display look as if a
 * compositor with blur support were running, and only then installs the appearance code. The tests
 * change the theme through theme(), show windows and read the property back through
 * blurProperty(). They poll for changes, since these may take effect only once events have been
 * handled. The connection has to stay open throughout, because the pretended compositor lives on
 * it.
 */
#include "appearance/Appearance.h"
#include "appearance/AppearanceStudio.h"
#include "windoweffects/KWindowEffects.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

// Runs on a real X server (CTest starts it under xvfb-run); skipped elsewhere.
// The test plays the compositor: it owns the compositing selection and lists
// the blur property in _NET_SUPPORTED, then reads the property back from the
// windows over a connection of its own.
namespace {

// The 0 for only_if_exists makes the server create a name it does not know yet. The reply is
// allocated by xcb and belongs to the caller; a failed request gives XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* c, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// setTheme() ignores an invalid document, so opacity has to stay within 70 to 100; otherwise the
// previous theme would silently remain in force.
void theme(int opacity, bool blur)
{
    QJsonObject document = Quorvale::Appearance::defaultTheme();
    document.insert(QStringLiteral("opacity"), opacity);
    document.insert(QStringLiteral("blur"), blur);
    Quorvale::Appearance::setTheme(document);
}

} // namespace

class WindowBlurTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    xcb_connection_t* m_x = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_blur = XCB_ATOM_NONE;

    // "absent", or the property's type and length: "cardinal 0".
    QString blurProperty(QWidget* window)
    {
        // The first 0 leaves the property in place after reading, and XCB_ATOM_ANY accepts
        // whatever type it has. winId() creates the native window if there is none yet.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_x, xcb_get_property(m_x, 0, xcb_window_t(window->winId()), m_blur, XCB_ATOM_ANY, 0, 1024), nullptr);
        QString result = QStringLiteral("no reply");
        if (reply) {
            // The length is 0 for a missing property and for an empty one. Only the type tells
            // them apart: the server reports None for a missing property.
            if (reply->type == XCB_ATOM_NONE)
                result = QStringLiteral("absent");
            else
                result = QStringLiteral("%1 %2")
                             .arg(reply->type == XCB_ATOM_CARDINAL ? QStringLiteral("cardinal") : QStringLiteral("other"))
                             .arg(xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return result;
    }

    void claimCompositor(int screen)
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_x));
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
        const xcb_window_t owner = xcb_generate_id(m_x);
        // An unmapped input-only window is enough to own a selection. It lasts as long as m_x, and
        // so does the ownership.
        xcb_create_window(m_x, XCB_COPY_FROM_PARENT, owner, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            XCB_COPY_FROM_PARENT, 0, nullptr);
        // The selection is named per screen: screen 0 gives _NET_WM_CM_S0.
        xcb_set_selection_owner(m_x, owner, internAtom(m_x, "_NET_WM_CM_S" + QByteArray::number(screen)),
            XCB_CURRENT_TIME);
        // Sends the value of m_blur, so that atom has to be interned before this method is called.
        xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, m_root, internAtom(m_x, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
            1, &m_blur);
        // xcb buffers requests. Waiting for the reply to this one ensures that the server has
        // handled those above before Qt asks over its own connection.
        free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
    }

private slots:
    void initTestCase()
    {
        // Skipping here skips all tests of the class and leaves m_x null, which cleanupTestCase()
        // allows for.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display; CTest runs this under xvfb-run");
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        int screen = 0;
        m_x = xcb_connect(nullptr, &screen);
        QVERIFY(!xcb_connection_has_error(m_x));
        m_blur = internAtom(m_x, "_KDE_NET_WM_BLUR_BEHIND_REGION");
        // Asked before and after the claim: the display must not have blur already, and the first
        // "no" must not be remembered.
        QVERIFY(!KWindowEffects::isEffectAvailable(KWindowEffects::BlurBehind));
        claimCompositor(screen);
        QVERIFY(KWindowEffects::isEffectAvailable(KWindowEffects::BlurBehind));
        Quorvale::Appearance::install();
    }

    void cleanupTestCase()
    {
        if (m_x)
            xcb_disconnect(m_x);
    }

    void studioSaysBlurIsAvailable()
    {
        Quorvale::Appearance::AppearanceStudio studio({});
        QCOMPARE(studio.findChild<QLabel*>(QStringLiteral("blurHint"))->text(),
            QStringLiteral("Native background blur is available. Lower opacity to reveal the desktop behind the window."));
    }

    // Walks through the cases on one visible dialog: 99 percent with blur sets the property, 100
    // removes it although blur is still on, 99 brings it back, and 80 with blur off removes it
    // again. "cardinal 0" is a property that exists but holds no region, which stands for the
    // whole window.
    void applyingSetsTheProperty()
    {
        QDialog dialog;
        dialog.resize(200, 120);
        theme(99, true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Set on show, then by every apply.
        QTRY_COMPARE(blurProperty(&dialog), QStringLiteral("cardinal 0"));
        theme(100, true);
        QTRY_COMPARE(blurProperty(&dialog), QStringLiteral("absent"));
        theme(99, true);
        QTRY_COMPARE(blurProperty(&dialog), QStringLiteral("cardinal 0"));
        theme(80, false);
        QTRY_COMPARE(blurProperty(&dialog), QStringLiteral("absent"));
    }

    void menusAreNotBlurred()
    {
        theme(90, true);
        QMenu menu;
        menu.addAction(QStringLiteral("One"));
        QDialog dialog;
        dialog.show();
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog is checked first: once it has its property, the blur code is known to have
        // run, so a missing property on the menu means something.
        QTRY_COMPARE(blurProperty(&dialog), QStringLiteral("cardinal 0"));
        QCOMPARE(blurProperty(&menu), QStringLiteral("absent"));
    }
};

QTEST_MAIN(WindowBlurTest)
#include "WindowBlurTest.moc"
