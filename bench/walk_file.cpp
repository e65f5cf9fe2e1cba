// Writes a random walk for the data benchmark: x the row number, then COLUMNS - 1
// walks, six significant digits, apart by commas or by blanks.
//
//   kurvix_walk_file ROWS COLUMNS comma|blank FILE

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Each row is formatted into one reused buffer and written whole, while the sums in `walks` carry
// over from row to row. The fixed seed repeats the same steps on each run with the same standard
// library.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kurvix_walk_file ROWS COLUMNS comma|blank FILE\n");
        return 2;
    }
    const long rows = std::atol(argv[1]);
    // Leaves at least one walk beside x: 0, 1 or text that is no number gives 2.
    const int columns = std::max(2, std::atoi(argv[2]));
    const char separator = std::string(argv[3]) == "blank" ? ' ' : ',';
    std::FILE* out = std::fopen(argv[4], "wb");
    if (out == nullptr) {
        std::perror(argv[4]);
        return 1;
    }
    std::mt19937_64 random(28);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<double> walks(static_cast<std::size_t>(columns), 0.0);
    std::string header = "x";
    for (int c = 1; c < columns; ++c) {
        // Three columns give "x,y1,y2".
        header += separator + std::string("y") + std::to_string(c);
    }
    header += '\n';
    std::fputs(header.c_str(), out);
    // 32 bytes a column outsize the longest field, a 20-character row number or a 13-character
    // walk such as -1.23457e-100, plus its separator.
    std::vector<char> line(static_cast<std::size_t>(columns) * 32 + 2);
    for (long i = 0; i < rows; ++i) {
        char* at = line.data();
        char* const end = line.data() + line.size();
        at = std::to_chars(at, end, i).ptr;
        for (int c = 1; c < columns; ++c) {
            // Stepping before writing means row 0 already holds the first step, not 0.
            walks[static_cast<std::size_t>(c)] += step(random);
            *at++ = separator;
            at = std::to_chars(at, end, walks[static_cast<std::size_t>(c)],
                               std::chars_format::general, 6)
                     .ptr;
        }
        *at++ = '\n';
        std::fwrite(line.data(), 1, static_cast<std::size_t>(at - line.data()), out);
    }
    // Closing flushes what is still buffered, so a failure there reaches the exit status.
    return std::fclose(out) == 0 ? 0 : 1;
}
