#pragma once

#include "common/Colors.h"

#include <QImage>

#include <array>

namespace ductora {

// The fixed picture lists of the machine, indexed from 1 as the console names them.
enum class PictureList { ILH, ILS, ILB };

struct PictureRef {
    PictureList list = PictureList::ILB;
    int index = 1;
    bool operator==(const PictureRef&) const = default;
};

struct MachinePictures {
    std::array<QImage, 16> ILH; // 1-8 holder with pen n raised, 9-16 with pen n lowered
    std::array<QImage, 8> ILS;  // carousel with pen n at the pick-up slot
    std::array<QImage, 4>
        ILB;    // 1 open empty holder, 2 closed empty, 3 pen-up icon, 4 pen-down icon
    QImage bar; // carriage bar, 15 x 562: 7 white columns, then the rail

    const QImage& image(PictureRef ref) const;

    // The same pictures with the pens' ink in `colours` instead of the factory colours: the
    // carousel's eight caps and the cap in the holder. Everything else stays as made.
    MachinePictures withPenColors(const PenTable<Color>& colours) const;

    // Loads the pictures embedded in the program.
    static MachinePictures fromResources();
};

} // namespace ductora
