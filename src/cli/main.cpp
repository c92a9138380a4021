#include <cstdio>

int main() {
    std::fputs("usage: tarnwick-cli make|solve|clear|render|info ...\n", stderr);
    return 2;
}
