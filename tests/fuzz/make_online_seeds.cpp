// Writes the seed corpora of the online fuzzers into FOLDER/<fuzzer>: page titles of every
// form the protocol knows, index.lst files with each entry type, gallery links of both kinds
// and the version answers.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// mkdir makes a single level, so the parent of folder must already exist. A folder left by an
// earlier run is fine, because the result of the call isn't used.
void Write(const std::string& folder, const std::string& name, const std::string& bytes) {
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void WriteAll(const std::string& folder, const std::vector<std::string>& seeds) {
    // Seeds are named by position (the first is seed0), so a rerun overwrites the files with the
    // same numbers. Files with higher numbers stay if a list has become shorter.
    for (size_t i = 0; i < seeds.size(); ++i) Write(folder, "seed" + std::to_string(i), seeds[i]);
}

// One index.lst line: fifteen fields, number 2, code 6, type 12, location 13.
std::string Entry(int number, const std::string& code, const std::string& type,
                  const std::string& location) {
    // Field n sits at index n - 1. Fields not set here stay empty but still get their bar, which
    // keeps the later ones in place.
    std::string f[15];
    f[0] = "AD";
    f[1] = std::to_string(number);
    f[5] = code;
    f[11] = type;
    f[12] = location;
    f[14] = "rest of the line | with bars";
    std::string line;
    // Entry(1, "CODE1", "FILE", "a.htm") gives AD|1||||CODE1||||||FILE|a.htm||rest of the line |
    // with bars.
    for (int i = 0; i < 15; ++i) line += (i ? "|" : "") + f[i];
    return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    WriteAll(root + "/page_title_fuzz",
             {"@1#30#120#400#20#5#[News]", "@2#1#100#100#600#5#[A message for you]", "@1#0#0#0#0#0",
              "@3#-1#-5#99999#2147483647#-2147483648", "@1#5", "@", "@#####", "Plain page title",
              "@1#30#120#400#20#5#[]", "@1#30#120#400#20#5#]x["});
    std::string list = "# local pages\n";
    // Types rotate by i % 3: entries 0, 3, 6 and 9 are FILE with a page name, while the http and
    // FTP entries share one host address.
    for (int i = 0; i < 12; ++i)
        list += Entry(i, "CODE" + std::to_string(i),
                      i % 3 == 0   ? "FILE"
                      : i % 3 == 1 ? "http"
                                   : "FTP",
                      i % 3 == 0 ? "page" + std::to_string(i) + ".htm" : "host.invalid/p");
    // The line before the list names an entry in the middle (CODE3), none at all (NoLastCode) or
    // the last entry (CODE11).
    WriteAll(root + "/index_list_fuzz",
             {"CODE3\n" + list, "NoLastCode\n" + list, "CODE11\n" + list, "\n# nothing\n",
              "CODE1\n" + Entry(1, "CODE1", "FILE", "a.htm") + "short|line\n\r\n|||\n"});
    WriteAll(root + "/tw_link_fuzz",
             {"twtemplate://127.0.0.1/gallery/maze one.qlt", "TWMASK://127.0.0.1:8080/m.bmp",
              "twnothing", "tw:", "twtemplate:", "http://127.0.0.1/page.htm", "https://[::1]:80/x",
              "twMask://user@127.0.0.1/a b c.bmp?x=1#f", "about:blank", ""});
    WriteAll(root + "/version_fuzz", {"QX261", "QX262", "QX26", "QX261\r\n", "", "Q", "QX2610"});
    return 0;
}
