function varargout = Quillon_seedDraws(varargin)
%Quillon_seedDraws  Seed the C library's generator that the Quillon draws come from.
%
%   Quillon_seedDraws(seed)
%   seeds the C library's rand() generator of the process with srand(seed).
%   Quillon_chainDraw and clipByPivot draw from that one stream, which
%   Octave's and MATLAB's own generators (rand('seed', ...), rng) never
%   touch: after Quillon_seedDraws(seed) the draws that follow are the same
%   in every session on the same platform, and workers started by
%   parcellfun, each seeded with its own value, draw different chains
%   instead of identical ones.
%
%   Arguments
%     seed  a real scalar of any numeric class (or logical) whose value is
%           a whole number from 0 to 4294967295 (the range of the C
%           unsigned int). -0 counts as 0.
%
%   Result
%     None; the call changes only the generator's state.
%
%   The stream and its scale belong to the platform's C library (glibc on
%   Linux, the Windows C runtime on Windows): the same seed gives other
%   draws on another platform. With glibc, seeds 0 and 1 give the same
%   stream.
%
%   Errors (identifier Quillon:invalidArgument)
%     One input argument and no output; "Parameter 'seed' has to be a real
%     whole-number scalar from 0 to 4294967295." for anything else (NaN,
%     Inf, a fraction, a negative value, a value past the range, an array of
%     another size, complex, sparse or char). A failed call leaves the
%     generator as it was.
%
%   Example:
%     % The same seed, the same draws, bit for bit.
%     Quillon_seedDraws(42);
%     a = clipByPivot([3; 1; 2], 3);
%     Quillon_seedDraws(42);
%     b = clipByPivot([3; 1; 2], 3);
%     isequal(a, b)    % true
%
%   See also Quillon_chainDraw, clipByPivot, quillon_sample.
  quillon_notBuilt(mfilename('fullpath'));
