# Installs packages from CRAN into the library given as the first argument,
# together with every package they need, directly or not, that is missing or
# older than they ask for:
#
#   Rscript tools/deps-cran.R .lib shinytest2 pkgdown "dplyr>=1.1.4"
#
# A package given as NAME>=VERSION is installed when the one installed is
# older.
# install.packages() alone installs only missing dependencies, so a package
# that needs a newer version of one already installed (from Debian, say)
# would install and then fail to load.
args <- commandArgs(trailingOnly = TRUE)
lib <- args[1]
wanted <- args[-1]
dir.create(lib, showWarnings = FALSE, recursive = TRUE)
.libPaths(c(lib, .libPaths()))

installed_version <- function(pkg) {
  path <- find.package(pkg, quiet = TRUE)
  if (length(path) == 0) return(NULL)
  packageVersion(pkg, lib.loc = dirname(path[1]))
}

# The packages a CRAN package needs to load, with the versions it asks for.
requirements <- function(pkg) {
  fields <- cran[pkg, c("Depends", "Imports", "LinkingTo")]
  fields <- fields[!is.na(fields)]
  if (length(fields) == 0) return(data.frame(name = character(), version = character()))
  items <- trimws(unlist(strsplit(gsub("\n", " ", fields), ",")))
  name <- sub("^([A-Za-z0-9.]+).*$", "\\1", items)
  version <- ifelse(grepl(">=", items), sub("^.*>=\\s*([^)]+)\\).*$", "\\1", items), "0.0")
  keep <- !(name %in% c("R", base))
  data.frame(name = name[keep], version = version[keep])
}

satisfied <- function(pkg, version) {
  have <- installed_version(pkg)
  !is.null(have) && have >= package_version(version)
}

queue <- data.frame(name = sub(">=.*$", "", wanted),
  version = ifelse(grepl(">=", wanted), sub("^.*>=", "", wanted), "0.0"))
wanted <- queue$name
# Asks CRAN nothing when all are there
if (all(mapply(satisfied, queue$name, queue$version))) quit(save = "no")

base <- rownames(installed.packages(priority = "base"))
cran <- available.packages()
to_install <- character()
while (nrow(queue) > 0) {
  pkg <- queue$name[1]
  version <- queue$version[1]
  queue <- queue[-1, ]
  if (pkg %in% to_install || satisfied(pkg, version)) next
  if (!pkg %in% rownames(cran)) stop("CRAN has no package ", pkg)
  if (package_version(cran[pkg, "Version"]) < package_version(version)) {
    stop("CRAN's ", pkg, " is older than ", version)
  }
  to_install <- c(to_install, pkg)
  queue <- rbind(queue, requirements(pkg))
}

if (length(to_install)) {
  message("Installing from CRAN into ", lib, ": ", paste(to_install, collapse = ", "))
  # These serve the tests and the site, not the package's users: compiled
  # without optimisation or debugging information they build in about 60%
  # of the time (5 minutes instead of 9 on two cores for the browser tests'
  # and the site's packages).
  if (!nzchar(Sys.getenv("R_MAKEVARS_USER"))) {
    makevars <- tempfile("Makevars-")
    flags <- c("CFLAGS", "CXXFLAGS", paste0("CXX", c(11, 14, 17, 20), "FLAGS"), "FFLAGS", "FCFLAGS")
    writeLines(paste(flags, "= -O0 -g0"), makevars)
    Sys.setenv(R_MAKEVARS_USER = makevars)
  }
  install.packages(to_install, lib = lib, dependencies = FALSE, quiet = TRUE,
    Ncpus = max(1L, min(2L, parallel::detectCores())))
}
failed <- wanted[!vapply(wanted, requireNamespace, logical(1), quietly = TRUE)]
if (length(failed)) stop("Could not install: ", paste(failed, collapse = ", "))
