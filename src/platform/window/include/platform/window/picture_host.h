#pragma once

#include "platform/picture/picture_scene.h"

class QWidget;

namespace kurvix {

// What the commands that take the picture out of the window need of it: the
// picture as it stands, whether a drag is in progress, and the widgets to hang
// their keys, dialogs and context menu on.
class PictureHost {
public:
    virtual Picture CurrentPicture() const = 0;
    // A left press in the plot area has not been released yet.
    virtual bool DragInProgress() const = 0;
    // The window: the keys' home and the dialogs' parent.
    virtual QWidget& HostWindow() = 0;
    // The client area, whose context menu the commands offer.
    virtual QWidget& ClientArea() = 0;

protected:
    ~PictureHost() = default;
};

}  // namespace kurvix
