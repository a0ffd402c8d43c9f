/*
 * Starts the runner on standard input and output and passes its result on as the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "HostRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions options;
    options.commands = &std::cin;
    options.out = &std::cout;
    return runHost(args, options);
}
