#include "SvgRaster.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace atlas {
namespace {

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

std::string takeMessage(GError* error)
{
    std::string message = error && error->message ? error->message : "unknown error";
    if (error) {
        g_error_free(error);
    }
    return message;
}

bool sizeInPoints(RsvgHandle* handle, double& width, double& height)
{
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
        return true;
    }
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength lengthWidth{};
    RsvgLength lengthHeight{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                         &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        width = viewBox.width;
        height = viewBox.height;
        return true;
    }
    return false;
}

} // namespace

PixelRect Raster::opaqueBounds() const
{
    int minX = width;
    int minY = height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4u;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return PixelRect{0, 0, 1, 1};
    }
    return PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

bool renderSvg(const std::string& path, double scale, Raster& out, std::string& error)
{
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, GObjectDeleter> handle(rsvg_handle_new_from_file(path.c_str(), &gerror));
    if (!handle) {
        error = path + ": " + takeMessage(gerror);
        return false;
    }
    // At 72 dpi a point is one CSS pixel, so user units, px and pt all count as points.
    rsvg_handle_set_dpi(handle.get(), 72.0);
    double widthPoints = 0;
    double heightPoints = 0;
    if (!sizeInPoints(handle.get(), widthPoints, heightPoints)) {
        error = path + ": the SVG gives no width/height or viewBox";
        return false;
    }
    // Rounding up keeps the edge of art that ends on a fraction of a pixel; the
    // tolerance absorbs float noise in sizes that are whole.
    const int width = static_cast<int>(std::ceil(widthPoints * scale - 1e-6));
    const int height = static_cast<int>(std::ceil(heightPoints * scale - 1e-6));
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        error = path + ": rendered size " + std::to_string(width) + " x " + std::to_string(height) +
                " is outside 1-8192 pixels";
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, widthPoints * scale, heightPoints * scale};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &gerror)) {
        error = path + ": " + takeMessage(gerror);
        return false;
    }
    cairo_surface_flush(surface.get());

    // Cairo keeps premultiplied ARGB in native-endian 32-bit words.
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4u;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = row[x];
            dst[x * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
            dst[x * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
            dst[x * 4 + 2] = static_cast<std::uint8_t>(argb);
            dst[x * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return true;
}

} // namespace atlas
