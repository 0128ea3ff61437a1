/*
 * Runs the command line and turns a std::exception escaping Run into exit code 1.
 */
#include "cli/Commands.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    try {
        return quillon::cli::Run(argc, argv, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "quillon-cli: " << e.what() << '\n';
        return 1;
    }
}
