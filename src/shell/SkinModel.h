#pragma once

#include <QImage>
#include <QString>

// One skin file: its image in the 64 by 64 layout (a 64 by 32 file is
// converted on loading), a flat front view, its arm model, and the cape and
// address it was last used with.
class SkinModel {
public:
    enum class Model { CLASSIC, SLIM };

    SkinModel() = default;
    explicit SkinModel(const QString& path);

    // A non-null image 64 pixels wide and 32 or 64 high as read from the file.
    bool isValid() const;
    const QImage& image() const { return m_image; }
    // Head, body, arms and legs seen from the front, 128 by 256 pixels.
    const QImage& previewImage() const { return m_preview; }
    Model model() const { return m_model; }
    void setModel(Model model);
    void setModel(int model) { setModel(model == 1 ? Model::SLIM : Model::CLASSIC); }
    // "CLASSIC" or "SLIM".
    QString getModelString() const;
    // The file's complete base name.
    QString name() const;
    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // The 64 by 64 layout of a 64 by 32 skin: the left leg and arm drawn from
    // the right ones, mirrored. Other images are returned as they are.
    static QImage upgradeLegacy(const QImage& image);

    // The key of its cape among the provider's capes; empty for none.
    QString capeId;
    // The address it was uploaded from or to; empty when none.
    QString url;

private:
    QString m_path;
    QSize m_fileSize;
    QImage m_image;
    QImage m_preview;
    Model m_model = Model::CLASSIC;
};
