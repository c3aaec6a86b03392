# What fixes a noise field, in one record: the variant, the dimension
# count, the seed of its tables and whether the smooth variant sums every
# lattice point within reach (`continuous`). Open spaces record it, and
# the grid functions build one for their call or take a space's; it goes
# to the native routines as it is, with the fractal options of a call
# appended, and they read and check it in one place.

field_record <- function(variant, dimensions, field_seed, continuous) {
  list(variant = variant, dimensions = dimensions, field_seed = field_seed,
    continuous = continuous)
}

# The record with the fractal options of one call, or as it is for the
# plain noise (NULL options).
with_options <- function(record, options) {
  if (is.null(options)) record else c(record, options)
}

# The seed of a field's tables: one uniform draw from the session's stream
# scaled to 32 bits, or with `seed` the draw that set.seed(seed) under R's
# default generators gives, made natively, so that the session's generator
# is neither read nor written.
field_seed_of <- function(seed) {
  if (is.null(seed)) return(trunc(runif(1) * 4294967296))
  field_seed(seed)
}

# The field a grid function samples, from the arguments of the function
# whose frame is `call`: an open (or restored) `space`, whose tables it
# uses, or else a new field of `type`, `seed` and `continuous`, whose
# tables the routine builds and frees for the call (handle NULL) and whose
# seed is drawn only when the grid is made, after every check.
# `dimensions` is the number of coordinates the grid has.
grid_field <- function(dimensions, type, seed, continuous, space, call) {
  if (!is.null(space)) {
    check_open_space(space, call)
    given <- c("type", "seed", "continuous")
    given <- given[!vapply(given, function(arg) eval(call("missing", as.name(arg)), call), TRUE)]
    if (length(given)) {
      abort(c("Give either {.arg space} or {.arg {given}}, not both.",
        i = "The field of a space is fixed when it is opened."), call)
    }
    if (space$dimensions != dimensions) {
      abort(c("{.arg space} has {space$dimensions} dimensions, but this grid needs {dimensions}.",
        i = "Open a space with {.code noise_space(dimensions = {dimensions})}."), call)
    }
    return(list(record = space_record(space), handle = space_handle(space)))
  }
  type <- check_type(type, call)
  check_seed(seed, call)
  continuous <- check_flag(continuous, "continuous", call)
  list(record = field_record(type, dimensions, NULL, continuous), seed = seed, handle = NULL)
}

# The record of a grid's field, its seed drawn now for a field of its own.
drawn_record <- function(field) {
  record <- field$record
  if (is.null(record$field_seed)) record$field_seed <- field_seed_of(field$seed)
  record
}
