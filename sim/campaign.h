// The campaign generator: writes a random patrol mission, a few legs between
// the fixed locations of one scenery, to "campaign.mis" in the user's campaign
// directory "~/.Kovrane" (made, mode 0700, when missing). Every draw comes
// from rand(). Calls: util (paths).
#ifndef KOV_SIM_CAMPAIGN_H
#define KOV_SIM_CAMPAIGN_H

#include <cstdio>

// Leg codes: 1 to 5 the locations, 6 a pick-up near the previous location,
// 0 no further leg.
constexpr int kCampaignNoLeg = 0;
constexpr int kCampaignShip = 5;
constexpr int kCampaignPickUp = 6;
// Largest number of legs of a campaign mission.
constexpr int kCampaignLegsMax = 5;

// Writes a new campaign mission file. Returns 1, or 0 when it cannot be
// written: HOME is not set, the campaign directory (Get_Campaign_Directory)
// cannot be made, or a write failed.
int Create_Campaign();
// "$HOME/.Kovrane/campaign.mis" newly allocated, or null without HOME.
char *Get_Campaign_Filename();
// "$HOME/.Kovrane" newly allocated, or null without HOME: the campaign
// directory, named to the player when Create_Campaign fails.
char *Get_Campaign_Directory();
// Makes the campaign directory when it is missing and opens the campaign file
// for writing ("Unable to open file %s\n" on stdout on failure); the stream or
// null.
FILE *Create_Campaign_File();

// The texts of the file, each newly allocated (the caller frees it) or null
// when memory runs out.
char *Create_Campaign_Description(int first_leg);
char *Create_Campaign_Weather();
char *Create_Campaign_Scenery();
char *Place_Campaign_Ship();
char *Create_Campaign_Arrive_Objective(int destination, int next_leg);
char *Create_Campaign_Pickup_Objective(int next_leg);
// legs: kCampaignLegsMax leg codes.
char *Place_Campaign_Humans(int begin_location, const int *legs);
char *Create_Campaign_Aircraft(int landings_only);
// Helipad object name of a location: null for 0 (or less), empty above 5.
char *Get_Location_Symbol(int number);
// Display name of a location: null for 0 (or less), empty above 6.
char *Get_Location_Name(int number);

// A random begin location, 1 to 4.
int Create_Campaign_Start_Point();
// The position of location 1 to 5 in metres; 1, or 0 for any other number.
int Get_Coordinates(int number, float *x, float *y);

#endif
