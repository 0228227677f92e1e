/*
 * Holds the given provider and schedules a repaint only when both a skin and a scene are present.
 */
#include "quorvale/shell/SkinOpenGLWindow.h"

SkinOpenGLWindow::SkinOpenGLWindow(SkinProvider* provider, const QColor&, QWidget* parent) : QWidget(parent), m_provider(provider) {}

bool SkinOpenGLWindow::hasOpenGL()
{
    return false;
}

void SkinOpenGLWindow::updateScene(SkinModel* skin)
{
    if (!skin || !scene)
        return;
    update();
}
