// Lays screenshots out on one sheet, each scaled to a cell, in rows of a given length:
//   contact_sheet OUT.png CELL_WIDTH PER_ROW IN.png...
// Built and run by scripts/look_shots.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Loads the shots one by one, scales each to a cell, then copies the cells into one image. A shot
// that cannot be read ends the run with 1 before anything is written.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png CELL_WIDTH PER_ROW IN.png...\n");
        return 2;
    }
    const int cellW = std::atoi(argv[2]);
    const int perRow = std::atoi(argv[3]);
    const int count = argc - 4;
    const int gap = 6;
    int cellH = 0;
    std::vector<std::vector<unsigned char>> cells;
    for (int i = 0; i < count; ++i) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(argv[4 + i], &w, &h, &n, 3);
        if (!pixels) {
            std::fprintf(stderr, "contact_sheet: cannot read %s\n", argv[4 + i]);
            return 1;
        }
        // Integer division rounds down: a 1920 by 1080 shot at cell width 480 gives 270.
        const int ch = cellW * h / w;
        // The first shot fixes the cell height for the whole sheet; later ones are stretched into
        // that box whatever their own proportions, which keeps the rows even.
        if (cellH == 0) {
            cellH = ch;
        }
        std::vector<unsigned char> cell(static_cast<size_t>(cellW) * cellH * 3, 0);
        stbir_resize_uint8(pixels, w, h, 0, cell.data(), cellW, cellH, 0, 3);
        stbi_image_free(pixels);
        cells.push_back(std::move(cell));
    }
    // Rounds up, so a part-filled last row counts: 7 shots at 4 a row give (7 + 3) / 4 = 2.
    const int rows = (count + perRow - 1) / perRow;
    const int outW = perRow * cellW + (perRow + 1) * gap;
    const int outH = rows * cellH + (rows + 1) * gap;
    // The fill shows in the gaps and in unused places of the last row.
    std::vector<unsigned char> out(static_cast<size_t>(outW) * outH * 3, 40);
    for (int i = 0; i < count; ++i) {
        const int x0 = gap + (i % perRow) * (cellW + gap);
        const int y0 = gap + (i / perRow) * (cellH + gap);
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW * 3; ++x) {
                out[(static_cast<size_t>(y0 + y) * outW) * 3 + x0 * 3 + x] =
                    cells[i][static_cast<size_t>(y) * cellW * 3 + x];
            }
        }
    }
    return stbi_write_png(argv[1], outW, outH, 3, out.data(), outW * 3) ? 0 : 1;
}
