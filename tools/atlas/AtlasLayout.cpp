#include "AtlasLayout.h"

#include <algorithm>
#include <numeric>

namespace atlas {
namespace {

// Shelf-packs in the given order into a texture width wide; returns the height used.
int shelfPack(const std::vector<PixelRect>& sizes, const std::vector<std::size_t>& order, int width, int padding,
              std::vector<PixelRect>& places)
{
    int x = padding;
    int y = padding;
    int shelf = 0;
    for (std::size_t index : order) {
        const PixelRect& size = sizes[index];
        if (x + size.width + padding > width && x > padding) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        places[index] = PixelRect{x, y, size.width, size.height};
        x += size.width + padding;
        shelf = std::max(shelf, size.height);
    }
    return y + shelf + padding;
}

} // namespace

bool packRects(const std::vector<PixelRect>& sizes, int padding, int maxSide, Layout& out, std::string& error)
{
    if (sizes.empty()) {
        error = "nothing to pack";
        return false;
    }
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        return sizes[a].height != sizes[b].height ? sizes[a].height > sizes[b].height : sizes[a].width > sizes[b].width;
    });
    int widest = 0;
    for (const PixelRect& size : sizes) {
        widest = std::max(widest, size.width);
    }

    bool found = false;
    long long bestArea = 0;
    int bestSide = 0;
    std::vector<PixelRect> places(sizes.size());
    for (int width = widest + 2 * padding; width <= maxSide; ++width) {
        const int height = shelfPack(sizes, order, width, padding, places);
        if (height > maxSide) {
            continue;
        }
        const long long area = static_cast<long long>(width) * height;
        const int side = std::max(width, height);
        if (!found || area < bestArea || (area == bestArea && side < bestSide)) {
            found = true;
            bestArea = area;
            bestSide = side;
            out.width = width;
            out.height = height;
            out.places = places;
        }
    }
    if (!found) {
        error = "the frames do not fit in " + std::to_string(maxSide) + " x " + std::to_string(maxSide) + " pixels";
        return false;
    }
    return true;
}

} // namespace atlas
