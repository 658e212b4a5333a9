# Code-generation settings every build shares, on every processor.
#
# The game's figures must come out the same on the phone's processors as on the desktop: the
# offline credit, the balance simulator and the pinned determinism hashes are sums and products of
# doubles. GCC contracts a * b + c into one fused multiply-add wherever the processor has one (its
# default for C++ even with -std=c++20): 64-bit ARM always has one, the x86-64 baseline has none,
# and a fused result rounds once instead of twice. So contraction is off, and every processor
# rounds each operation as written. (32-bit ARM's VFP multiply-accumulate rounds twice, as the two
# operations would.)
add_compile_options(-ffp-contract=off)
