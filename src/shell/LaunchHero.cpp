/*
 * Lays out the home page's launch panel and paints its themed backdrop. The constructor stacks the
 * captions, the skin view, a hint, a row for controls and the launch button, with the skin view
 * taking the spare height. The setters change the hint, the button or the picture, and
 * paintEvent() draws the picture between the panel colour and an accent glow. Theme values are
 * read anew at each paint, so a repaint is enough to show a changed theme.
 */
#include "shell/LaunchHero.h"

#include "appearance/Appearance.h"
#include "shell/AccountSkinWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QSettings>
#include <QVBoxLayout>

LaunchHero::LaunchHero(Services services, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("quorvaleHomeStage"));
    setMinimumHeight(400);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 24);

    auto* top = new QHBoxLayout;
    auto* eyebrow = new QLabel(tr("PLAY  /  MINECRAFT JAVA"), this);
    eyebrow->setObjectName(QStringLiteral("quorvaleHubEyebrow"));
    auto* version = new QLabel(tr("1.21.11  ·  FABRIC"), this);
    version->setObjectName(QStringLiteral("quorvalePanelCaption"));
    top->addWidget(eyebrow);
    top->addStretch();
    top->addWidget(version);
    layout->addLayout(top);

    skinWidget = new AccountSkinWidget({ .shell = services.shell }, this);
    skinWidget->setMinimumHeight(260);
    layout->addWidget(skinWidget, 1);

    hintLabel = new QLabel(tr("Select a profile to begin"), this);
    hintLabel->setObjectName(QStringLiteral("quorvalePanelSelected"));
    // An instance name is the user's text, never markup.
    hintLabel->setTextFormat(Qt::PlainText);
    hintLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(hintLabel);

    controlsRow = new QHBoxLayout;
    // This stretch and the one addControls() puts after its widgets centre the controls between
    // them.
    controlsRow->addStretch();
    layout->addLayout(controlsRow);

    auto* caption = new QLabel(tr("DRAG TO ROTATE  ·  SCROLL TO ZOOM"), this);
    caption->setObjectName(QStringLiteral("quorvalePanelCaption"));
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);

    auto* launchRow = new QHBoxLayout;
    launchButton = new QPushButton(tr("▶  LAUNCH GAME"), this);
    launchButton->setObjectName(QStringLiteral("quorvaleHeroPlay"));
    launchButton->setMinimumSize(300, 52);
    launchButton->setCursor(Qt::PointingHandCursor);
    launchRow->addStretch();
    launchRow->addWidget(launchButton);
    launchRow->addStretch();
    layout->addLayout(launchRow);
}

void LaunchHero::setBackgroundImage(const QString& path)
{
    backgroundPixmap = QPixmap();
    if (!path.isEmpty())
        backgroundPixmap.load(path);
    // Reached for an empty path and for a file that did not load. If the saved background fails
    // too, the pixmap stays null and paintEvent() leaves the picture out.
    if (backgroundPixmap.isNull()) {
        const QString fallback =
            QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).value(QStringLiteral("background")).toString();
        if (!fallback.isEmpty())
            backgroundPixmap.load(fallback);
    }
    update();
}

void LaunchHero::addControls(QWidget* first, QWidget* second)
{
    controlsRow->addWidget(first);
    controlsRow->addWidget(second);
    controlsRow->addStretch();
    // The controls take the hint's place; setProfileHint() still sets its text but does not show
    // it again.
    hintLabel->hide();
}

void LaunchHero::setLaunchEnabled(bool enabled)
{
    launchButton->setEnabled(enabled);
}

void LaunchHero::setProfileHint(const QString& text)
{
    hintLabel->setText(text.isEmpty() ? tr("Select a profile to begin") : text);
}

void LaunchHero::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const QJsonObject theme = Quorvale::Appearance::theme();
    const int radius = theme.value(QLatin1String("radius")).toInt();
    const int opacity = theme.value(QLatin1String("opacity")).toInt();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
    // widget.
    panel.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius, Qt::AbsoluteSize);
    painter.setClipPath(panel, Qt::ReplaceClip);

    QColor background = Quorvale::Appearance::color(QStringLiteral("background"));
    // The theme's opacity is a percentage, alpha runs to 255: 80 gives 80 * 255 / 100 = 204.
    background.setAlpha(opacity * 255 / 100);
    painter.fillPath(panel, background);

    if (!backgroundPixmap.isNull()) {
        // The picture covers the panel and keeps its proportions, with the overflow cut evenly by
        // the clip. On an 800 by 400 panel a square picture becomes 800 by 800 and is drawn from y
        // = (400 - 800) / 2 = -200.
        const QPixmap scaled = backgroundPixmap.scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.setOpacity(0.16);
        painter.drawPixmap((w - scaled.width()) / 2, (h - scaled.height()) / 2, scaled);
        painter.setOpacity(1.0);
    }

    QColor accent = Quorvale::Appearance::color(QStringLiteral("accent"));
    QColor glowEnd = accent;
    accent.setAlpha(24);
    glowEnd.setAlpha(0);
    // The glow's radius follows the width alone: at 800 by 400 it is centred on (400, 224) and
    // fades out 400 pixels away.
    QRadialGradient glow(QPointF(0.5 * w, 0.56 * h), 0.5 * w);
    glow.setColorAt(0, accent);
    glow.setColorAt(1, glowEnd);
    painter.fillRect(rect(), glow);

    // The clip runs along the middle of the border line and would cut off its outer half, so it is
    // lifted first.
    painter.setClipping(false);
    painter.setPen(QPen(Quorvale::Appearance::color(QStringLiteral("border")), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(panel);
}
