# The noise core's build outside R, shared by the native tests, the native
# benchmarks, the sanitizer and fuzz builds and the QEMU runs.  R builds the
# package from src/Makevars instead, whose NOISE and BATCH objects must name
# the same sources (tools/core_sources.sh checks that they do).
#
# Include it, or run it with make -f, after setting:
#   BUILD           the folder for the objects (default build)
#   CC, CXX, FLAGS  the compilers and the flags of this build, e.g. -O2
#   EMULATED_FLAGS  the flags of the emulated avx512 kernels (default FLAGS)
# It gives:
#   CORE_OBJS          the objects: src/noise/X.c in $(BUILD)/noise/X.o, and so on
#   $(BUILD)/core.a    a static library of them
#   $(BUILD)/core_c.a  a static library of the C sources' objects alone
#   CORE_INCLUDE, CORE_CXXSTD, CORE_WARNINGS, CORE_HEADERS  for the programs
#                      built against the core
#   print-VAR          a target printing VAR's words one a line, for scripts

CORE_MK   := $(abspath $(lastword $(MAKEFILE_LIST)))
CORE_ROOT := $(abspath $(dir $(CORE_MK))..)
CORE_SRC  := $(CORE_ROOT)/src/noise
CORE_GOAL := $(.DEFAULT_GOAL)

# Every C and C++ source of src/noise and src/noise/batch, so that a new one
# is built without an edit here.
CORE_C       := $(sort $(wildcard $(CORE_SRC)/*.c $(CORE_SRC)/batch/*.c))
CORE_CXX     := $(sort $(wildcard $(CORE_SRC)/*.cpp $(CORE_SRC)/batch/*.cpp))
CORE_SOURCES := $(CORE_C) $(CORE_CXX)
CORE_HEADERS := $(wildcard $(CORE_SRC)/*.h $(CORE_SRC)/batch/*.h)

CORE_INCLUDE  := -I$(CORE_SRC)
CORE_CSTD     := -std=gnu11
CORE_CXXSTD   := -std=gnu++17
CORE_WARNINGS := -Wall

BUILD          ?= build
EMULATED_FLAGS ?= $(FLAGS)

CORE_C_OBJS := $(patsubst $(CORE_SRC)/%.c,$(BUILD)/noise/%.o,$(CORE_C))
CORE_OBJS   := $(CORE_C_OBJS) $(patsubst $(CORE_SRC)/%.cpp,$(BUILD)/noise/%.o,$(CORE_CXX))

# Where SIMDe is installed (and on x86-64), the avx512 kernels are built a
# second time over its portable intrinsics (with the stand-ins of
# src/noise/batch/avx512_emulation.h), to run where AVX-512 is not.
# Their vectors then pass between functions of that one file without the
# instruction set, which gcc warns changes the ABI (-Wpsabi): nothing
# outside the file sees them.  An includer that has no use for them sets
# CORE_EMULATE = no first.
ifndef CORE_EMULATE
CORE_EMULATE := $(shell test -d /usr/include/simde && \
                  $(CXX) -dumpmachine | grep -q '^x86_64' && echo yes)
endif
ifeq ($(CORE_EMULATE),yes)
CORE_EMULATED := $(BUILD)/noise/batch/kernels_avx512_emulated.o
CORE_OBJS     += $(CORE_EMULATED)

$(CORE_EMULATED): $(CORE_SRC)/batch/kernels_avx512.cpp $(CORE_MK)
	@mkdir -p $(@D)
	$(CXX) $(EMULATED_FLAGS) $(CORE_CXXSTD) $(CORE_WARNINGS) -Wno-psabi $(CORE_INCLUDE) \
	  -DNIMBREL_EMULATE_AVX512 -MMD -MP -c $< -o $@
endif

# Each object depends on the headers it includes, as the compiler lists
# them in the .d file beside it.
$(BUILD)/noise/%.o: $(CORE_SRC)/%.c $(CORE_MK)
	@mkdir -p $(@D)
	$(CC) $(FLAGS) $(CORE_CSTD) $(CORE_WARNINGS) $(CORE_INCLUDE) -MMD -MP -c $< -o $@

$(BUILD)/noise/%.o: $(CORE_SRC)/%.cpp $(CORE_MK)
	@mkdir -p $(@D)
	$(CXX) $(FLAGS) $(CORE_CXXSTD) $(CORE_WARNINGS) $(CORE_INCLUDE) -MMD -MP -c $< -o $@

# Made afresh, so that a removed source leaves no object behind.
$(BUILD)/core.a: $(CORE_OBJS)
	rm -f $@
	$(AR) rcs $@ $^

$(BUILD)/core_c.a: $(CORE_C_OBJS)
	rm -f $@
	$(AR) rcs $@ $^

print-%:
	@printf '%s\n' $($*)

-include $(CORE_OBJS:.o=.d)

# The includer's first target stays its default.
.DEFAULT_GOAL := $(CORE_GOAL)
