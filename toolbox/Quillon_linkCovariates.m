function varargout = Quillon_linkCovariates(varargin)
%Quillon_linkCovariates  Edge features from node features, first end then second end.
%
%   edgeFeatures = Quillon_linkCovariates(nodeFeatures, edgeEnds)
%   builds, for every instance and every edge, the edge's feature vector: the
%   features of the edge's first end followed by those of its second end.
%
%   Arguments
%     nodeFeatures  double, nInstances x nNodeFeatures x nNodes (a matrix is
%                   taken as one node). Real and full.
%     edgeEnds      int32, nEdges x 2: row e holds the two end nodes of edge e,
%                   numbered 1..nNodes. Without edges any empty int32 array,
%                   int32([]) included.
%
%   Result
%     edgeFeatures  double, nInstances x 2*nNodeFeatures x nEdges: entry
%                   (i, f, e) is nodeFeatures(i, f, edgeEnds(e, 1)) and entry
%                   (i, nNodeFeatures + f, e) is nodeFeatures(i, f, edgeEnds(e, 2)).
%                   This is the layout that Quillon_condLikCurv expects of its
%                   edgeFeatures argument.
%
%   In place
%     edgeEnds is converted to 0-based numbering in place: on return every
%     entry is one less than on entry, and it stays so. Pass a fresh copy
%     (for example edgeEnds + 0) to every call: the function needs 1-based
%     numbers each time. In Octave the conversion also shows in every other
%     variable that shares the array's data.
%     In Octave the conversion goes into whatever data Octave hands the
%     function, which is not always your variable: data that other variables
%     or the code itself still share (a value written as a constant in a loop
%     or function) changes with it, and a value that Octave stores in another
%     form (a range such as 1:3, a diagonal matrix) is handed over as a
%     temporary copy, whose conversion is lost. Pass an array made afresh for
%     the call, such as edgeEnds + 0.
%
%   Errors (identifier Quillon:invalidArgument)
%     Two input arguments and at most one output; nodeFeatures a real full
%     double array of at most 3 dimensions; edgeEnds a real int32 matrix with
%     two columns whose entries lie in 1..nNodes. A failed call leaves
%     edgeEnds unchanged.
%
%   Example:
%     nodeFeatures = reshape([11 12 21 22 31 32], 1, 2, 3);
%     edgeEnds = int32([1 2; 2 3]);
%     e = Quillon_linkCovariates(nodeFeatures, edgeEnds + 0);
%     squeeze(e)'      % [11 12 21 22; 21 22 31 32]
%
%   See also Quillon_condLikCurv, Quillon_chainDraw.
  quillon_notBuilt(mfilename('fullpath'));
