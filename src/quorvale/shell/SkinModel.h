#pragma once

#include <QImage>
#include <QString>

// One skin file: its image and a flat front view for where no 3-D view exists.
class SkinModel {
public:
    enum class Model { CLASSIC, SLIM };

    explicit SkinModel(const QString& path);

    // A non-null image 64 pixels wide and 32 or 64 high.
    bool isValid() const;
    const QImage& image() const { return m_image; }
    // Head, body, arms and legs seen from the front, 128 by 256 pixels.
    const QImage& previewImage() const { return m_preview; }
    Model model() const { return m_model; }

private:
    QImage m_image;
    QImage m_preview;
    Model m_model = Model::CLASSIC;
};
