#pragma once

#include <QHash>
#include <QImage>
#include <QString>

class SkinModel;

// What the 3-D skin preview reads from whoever shows it.
class SkinProvider {
public:
    virtual ~SkinProvider() = default;
    // The skin to show, null when none.
    virtual SkinModel* getSelectedSkin() = 0;
    virtual QHash<QString, QImage> capes() = 0;
};
