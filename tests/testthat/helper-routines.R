# The registered routines, called as the package's own R code calls them.
routine <- function(name) get(paste0("_nimbrel2_", name), envir = asNamespace("nimbrel2"))
call_routine <- function(name, ...) .Call(routine(name), ...)
# Samples handle `h` with the routine for as many coordinates as given.
sample_routine <- function(h, coords) {
  do.call(call_routine, c(list(paste0("simplex_sample_space_", length(coords), "d"), h), coords))
}

# The state of R's generator, to show that a call took no draw (or one).
rng_state <- function() get0(".Random.seed", envir = globalenv())
draws_taken <- function(code) {
  set.seed(99)
  code
  after <- rng_state()
  set.seed(99)
  for (k in 0:3) {
    if (identical(rng_state(), after)) return(k)
    runif(1)
  }
  NA_integer_
}
