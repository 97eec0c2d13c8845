#include <filesystem>
#include <iostream>

#include "tools/wordlist/fennick.h"

int main() { return fennick::run(".", std::cout); }
